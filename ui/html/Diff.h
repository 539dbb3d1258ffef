#pragma once
// The changes that turn the page's drawing of one tree into the drawing of the next, so the page
// does the work of what changed only. Nodes are named by their path of child indices from the
// container, in the tree before the change, counted as the page's document counts them: adjacent
// texts are one node and empty texts none.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/html/Node.h"

namespace quillmere::html {

using NodePath = std::vector<std::size_t>;

struct TextChange {
  NodePath path;
  std::string text;
};

// An attribute set to a value, or removed when the value is absent.
struct AttributeChange {
  NodePath path;
  std::string tag; // of the element, checked by the page
  std::string name;
  std::optional<std::string> value;
};

// An element's new list of children: each either a child it keeps (its index before) or a new
// one. Kept children stay in their order; the others are removed.
struct ChildrenChange {
  using Entry = std::variant<std::size_t, Node>;
  NodePath path;
  std::string tag;
  std::size_t countBefore = 0; // checked by the page
  std::vector<Entry> children;
};

using Change = std::variant<TextChange, AttributeChange, ChildrenChange>;

// The children a container held and the children it is to hold. Keyed elements (data-key, or
// id) are kept where the key is, so their nodes, animations and loaded images stay.
[[nodiscard]] std::vector<Change> diff(const std::vector<Node>& before, const std::vector<Node>& after,
                                       const std::string& containerTag);

} // namespace quillmere::html
