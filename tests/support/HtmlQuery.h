#pragma once
// Lookups over a markup tree, for tests that check what a view draws.
// Every search walks the tree depth first, in document order, and includes the node itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/html/Node.h"

namespace quillmere::html {

[[nodiscard]] const Attribute* findAttribute(const Element& element, std::string_view name);
[[nodiscard]] bool hasAttribute(const Element& element, std::string_view name);
// The value of a valued attribute; none when absent or boolean.
[[nodiscard]] std::optional<std::string> attributeValue(const Element& element, std::string_view name);
// Whether the class attribute lists the class, as the DOM's classList.contains.
[[nodiscard]] bool hasClass(const Element& element, std::string_view className);

[[nodiscard]] std::vector<const Element*> findAllByClass(const Node& root, std::string_view className);
[[nodiscard]] std::vector<const Element*> findAllByTag(const Node& root, std::string_view tag);
[[nodiscard]] const Element* findByClass(const Node& root, std::string_view className);
[[nodiscard]] const Element* findByTag(const Node& root, std::string_view tag);
[[nodiscard]] const Element* findById(const Node& root, std::string_view id);

// The concatenated texts under a node, as the DOM's textContent.
[[nodiscard]] std::string textContent(const Node& node);
[[nodiscard]] std::string textContent(const Element& element);

// The element children of an element, text nodes left out.
[[nodiscard]] std::vector<const Element*> childElements(const Element& element);

} // namespace quillmere::html
