/*
 * Searches a markup tree and hands back pointers into it. The tag, class and id finders pass a
 * predicate to one recursive walk, and the single-result forms take the front of the full list,
 * which is the first match in document order. Nothing is copied, so a result is valid only while
 * the tree lives and its child lists stay unchanged.
 */
#include "tests/support/HtmlQuery.h"

#include <algorithm>

namespace quillmere::html {
namespace {

// Adds a parent before its children, which gives document order. Text nodes end the recursion
// because they have no element.
template <class Match>
void collect(const Node& node, const Match& match, std::vector<const Element*>& found) {
  const Element* element = node.element();
  if (!element) return;
  if (match(*element)) found.push_back(element);
  for (const Node& child : element->children) collect(child, match, found);
}

template <class Match> std::vector<const Element*> findAll(const Node& root, const Match& match) {
  std::vector<const Element*> found;
  collect(root, match, found);
  return found;
}

const Element* first(const std::vector<const Element*>& found) {
  return found.empty() ? nullptr : found.front();
}

void appendText(const Node& node, std::string& out) {
  if (const Text* text = node.text()) {
    out += text->text;
  } else if (const Element* element = node.element()) {
    for (const Node& child : element->children) appendText(child, out);
  }
}

} // namespace

const Attribute* findAttribute(const Element& element, std::string_view name) {
  auto it = std::find_if(element.attributes.begin(), element.attributes.end(),
                         [&](const Attribute& a) { return a.name == name; });
  return it == element.attributes.end() ? nullptr : &*it;
}

bool hasAttribute(const Element& element, std::string_view name) {
  return findAttribute(element, name) != nullptr;
}

// The stored value is itself optional, so an absent attribute and a boolean one both come back as
// none.
std::optional<std::string> attributeValue(const Element& element, std::string_view name) {
  const Attribute* found = findAttribute(element, name);
  if (!found) return std::nullopt;
  return found->value;
}

// Compares whole tokens, so "status" is not found in "status-error". For "app wide" and "wide",
// the first pass rejects "app" and leaves " wide"; the second skips the space and matches. An
// empty name never matches, nor does one containing whitespace.
bool hasClass(const Element& element, std::string_view className) {
  const Attribute* classes = findAttribute(element, "class");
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

std::vector<const Element*> findAllByClass(const Node& root, std::string_view className) {
  return findAll(root, [&](const Element& e) { return hasClass(e, className); });
}

std::vector<const Element*> findAllByTag(const Node& root, std::string_view tag) {
  return findAll(root, [&](const Element& e) { return e.tag == tag; });
}

const Element* findByClass(const Node& root, std::string_view className) {
  return first(findAllByClass(root, className));
}

const Element* findByTag(const Node& root, std::string_view tag) {
  return first(findAllByTag(root, tag));
}

// An element without an id yields none, which equals no string, so even an empty id does not match
// it.
const Element* findById(const Node& root, std::string_view id) {
  return first(findAll(root, [&](const Element& e) { return attributeValue(e, "id") == id; }));
}

std::string textContent(const Node& node) {
  std::string out;
  appendText(node, out);
  return out;
}

std::string textContent(const Element& element) {
  std::string out;
  for (const Node& child : element.children) appendText(child, out);
  return out;
}

std::vector<const Element*> childElements(const Element& element) {
  std::vector<const Element*> elements;
  for (const Node& child : element.children)
    if (const Element* e = child.element()) elements.push_back(e);
  return elements;
}

} // namespace quillmere::html
