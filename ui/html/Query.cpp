/*
 * Searches a node tree depth first and gathers the text in it. The find functions share one walk,
 * collect, and differ only in the test they pass. The results are pointers into the tree, so they
 * hold only while it lives and is not changed.
 */
#include "ui/html/Query.h"

namespace quillmere::html {
namespace {

template <class Match>
void collect(const Node& node, const Match& match, std::vector<const Element*>& found) {
  const Element* element = node.element();
  if (!element) return;
  // Adding the element before its children gives document order, and lets the root itself be a
  // result.
  if (match(*element)) found.push_back(element);
  for (const Node& child : element->children) collect(child, match, found);
}

template <class Match> std::vector<const Element*> findAll(const Node& root, const Match& match) {
  std::vector<const Element*> found;
  collect(root, match, found);
  return found;
}

const Element* first(const std::vector<const Element*>& found) {
  // Null when nothing matched; otherwise the earliest match in document order, found after the
  // whole tree was walked.
  return found.empty() ? nullptr : found.front();
}

void appendText(const Node& node, std::string& out) {
  if (const Text* text = node.text()) {
    // Texts are joined with no separator: "Hi " followed by an element holding "you" gives "Hi
    // you", while two neighbouring cells "1" and "2" give "12".
    out += text->text;
  } else if (const Element* element = node.element()) {
    for (const Node& child : element->children) appendText(child, out);
  }
}

} // namespace

std::vector<const Element*> findAllByClass(const Node& root, std::string_view className) {
  return findAll(root, [&](const Element& e) { return e.hasClass(className); });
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

const Element* findById(const Node& root, std::string_view id) {
  return first(findAll(root, [&](const Element& e) { return e.attributeValue("id") == id; }));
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
  // Direct children only. Texts are skipped, so an index here can differ from the one in
  // element.children.
  for (const Node& child : element.children)
    if (const Element* e = child.element()) elements.push_back(e);
  return elements;
}

} // namespace quillmere::html
