#pragma once
// The markup tree the views build. Values stay raw here: escaping belongs to
// the serializer alone, so no view can forget it.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quillmere::html {

struct Attribute {
  std::string name;
  std::optional<std::string> value; // none: a boolean attribute, written as its bare name
  bool operator==(const Attribute&) const = default;
};

struct Node;

struct Element {
  std::string tag;
  std::vector<Attribute> attributes;
  std::vector<Node> children;
};

struct Text {
  std::string text;
};

struct Node {
  std::variant<Element, Text> content;

  [[nodiscard]] const Element* element() const { return std::get_if<Element>(&content); }
  [[nodiscard]] const Text* text() const { return std::get_if<Text>(&content); }
};

// One entry of an attribute list as a view writes it: name="value", a
// boolean attribute, or nothing (a conditional attribute that is off).
class AttributeSpec {
public:
  AttributeSpec(std::string name, std::string value)
      : attribute_{Attribute{std::move(name), std::move(value)}} {}

  [[nodiscard]] const std::optional<Attribute>& attribute() const& { return attribute_; }
  [[nodiscard]] std::optional<Attribute>&& attribute() && { return std::move(attribute_); }

private:
  explicit AttributeSpec(std::optional<Attribute> attribute) : attribute_{std::move(attribute)} {}
  friend AttributeSpec flag(std::string name, bool on);
  friend AttributeSpec attributeIf(bool on, std::string name, std::string value);

  std::optional<Attribute> attribute_;
};

// A boolean attribute (disabled, selected, novalidate) present only when on.
[[nodiscard]] AttributeSpec flag(std::string name, bool on);
// name="value" only when on.
[[nodiscard]] AttributeSpec attributeIf(bool on, std::string name, std::string value);

[[nodiscard]] Node text(std::string value);

namespace detail {

inline void appendChild(std::vector<Node>& children, Node child) {
  children.push_back(std::move(child));
}
inline void appendChild(std::vector<Node>& children, std::optional<Node> child) {
  if (child) children.push_back(std::move(*child));
}
inline void appendChild(std::vector<Node>& children, std::vector<Node> fragment) {
  for (Node& child : fragment) children.push_back(std::move(child));
}
inline void appendChild(std::vector<Node>& children, std::string_view value) {
  children.push_back(text(std::string{value}));
}
inline void appendChild(std::vector<Node>& children, std::string value) {
  children.push_back(text(std::move(value)));
}
inline void appendChild(std::vector<Node>& children, const char* value) {
  children.push_back(text(std::string{value}));
}

std::vector<Attribute> presentAttributes(std::vector<AttributeSpec> specs);

} // namespace detail

// An element, written the way the tree reads: el("p", {{"class", "muted"}}, "Hello", el("b", {}, "you")).
// Children may be nodes, optional nodes (left out when empty), lists of nodes, or texts.
template <class... Children>
[[nodiscard]] Node el(std::string tag, std::vector<AttributeSpec> attributes, Children&&... children) {
  Element element{std::move(tag), detail::presentAttributes(std::move(attributes)), {}};
  element.children.reserve(sizeof...(Children));
  (detail::appendChild(element.children, std::forward<Children>(children)), ...);
  return Node{std::move(element)};
}

// A child present only when `condition` holds; `make` runs only then.
template <class Make> [[nodiscard]] std::optional<Node> when(bool condition, Make&& make) {
  if (!condition) return std::nullopt;
  return std::optional<Node>{std::forward<Make>(make)()};
}

} // namespace quillmere::html
