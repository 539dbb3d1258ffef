/*
 * Builds text nodes and attribute entries, where a conditional attribute that is off stays in the
 * list as an empty entry until presentAttributes drops it.
 */
#include "ui/html/Node.h"

namespace quillmere::html {

AttributeSpec flag(std::string name, bool on) {
  if (!on) return AttributeSpec{std::optional<Attribute>{}};
  // The missing value makes this a boolean attribute, unlike an empty string.
  return AttributeSpec{Attribute{std::move(name), std::nullopt}};
}

AttributeSpec attributeIf(bool on, std::string name, std::string value) {
  if (!on) return AttributeSpec{std::optional<Attribute>{}};
  return AttributeSpec{Attribute{std::move(name), std::move(value)}};
}

Node text(std::string value) {
  return Node{Text{std::move(value)}};
}

namespace detail {

std::vector<Attribute> presentAttributes(std::vector<AttributeSpec> specs) {
  std::vector<Attribute> present;
  present.reserve(specs.size());
  for (AttributeSpec& spec : specs) {
    // Moving the spec picks the overload that gives up its strings instead of copying them. Order
    // is kept: class, an off flag, id give class, id.
    std::optional<Attribute> attribute = std::move(spec).attribute();
    if (attribute) present.push_back(std::move(*attribute));
  }
  return present;
}

} // namespace detail

} // namespace quillmere::html
