#include "ui/html/Node.h"

#include <algorithm>

namespace quillmere::html {

const Attribute* Element::attribute(std::string_view name) const {
  auto it =
      std::find_if(attributes.begin(), attributes.end(), [&](const Attribute& a) { return a.name == name; });
  return it == attributes.end() ? nullptr : &*it;
}

std::optional<std::string> Element::attributeValue(std::string_view name) const {
  const Attribute* found = attribute(name);
  if (!found) return std::nullopt;
  return found->value;
}

bool Element::hasClass(std::string_view className) const {
  const Attribute* classes = attribute("class");
  if (!classes || !classes->value || className.empty()) return false;
  std::string_view rest = *classes->value;
  while (!rest.empty()) {
    std::size_t start = rest.find_first_not_of(" \t\n\f\r");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    std::size_t end = rest.find_first_of(" \t\n\f\r");
    if (rest.substr(0, end) == className) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end);
  }
  return false;
}

AttributeSpec flag(std::string name, bool on) {
  if (!on) return AttributeSpec{std::optional<Attribute>{}};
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
    std::optional<Attribute> attribute = std::move(spec).attribute();
    if (attribute) present.push_back(std::move(*attribute));
  }
  return present;
}

} // namespace detail

} // namespace quillmere::html
