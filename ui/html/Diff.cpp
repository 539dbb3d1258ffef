/*
 * Compares two node trees and lists the changes that turn the first into the second.
 * Differ::children folds both lists into the document's view of them and pairs old with new; child
 * then follows each pair, and element compares attributes before going back to children one level
 * down. One path is shared by the whole walk, pushed and popped around each child. Changes inside
 * a kept child are listed before the change of its parent's list, so paths counted in the old tree
 * still hold when the list is applied in order.
 */
#include "ui/html/Diff.h"

#include "ui/PageContract.h"

#include <string_view>
#include <unordered_map>

namespace quillmere::html {
namespace {

// A child as the page's document holds it: an element, or the text of adjacent text nodes.
struct Child {
  // Borrowed from the compared tree, which must outlive this; null marks a text.
  const Element* element = nullptr;
  std::string text;
};

// Folds nodes as the document does: "a", "", "b", an element, "c" become the text "ab", the
// element and the text "c". An empty text does not end a run, so it leaves lastIsText alone.
std::vector<Child> documentChildren(const std::vector<Node>& nodes) {
  std::vector<Child> children;
  children.reserve(nodes.size());
  bool lastIsText = false;
  for (const Node& node : nodes) {
    if (const Element* element = node.element()) {
      children.push_back({element, {}});
      lastIsText = false;
    } else if (const Text* text = node.text(); text && !text->text.empty()) {
      if (lastIsText) {
        children.back().text += text->text;
      } else {
        children.push_back({nullptr, text->text});
        lastIsText = true;
      }
    }
  }
  return children;
}

const std::string* attributeValue(const Element& element, std::string_view name) {
  for (const Attribute& attribute : element.attributes)
    if (attribute.name == name) return attribute.value ? &*attribute.value : nullptr;
  // An attribute without a value gives null just as a missing one does, so a bare data-key is no
  // key and keyOf falls back to the id.
  return nullptr;
}

// The key the page's morph keeps nodes by: data-key, or else the id.
std::optional<std::string_view> keyOf(const Child& child) {
  if (!child.element) return std::nullopt;
  if (const std::string* key = attributeValue(*child.element, page::kKeyAttribute)) return *key;
  if (const std::string* id = attributeValue(*child.element, "id")) return *id;
  return std::nullopt;
}

// Tells whether an old child can be turned into the new one in place. Two texts always can;
// elements need the same tag and the same key, so an li keyed 1 is never rewritten into an li
// keyed 2.
bool sameKind(const Child& a, const Child& b) {
  if (!a.element || !b.element) return !a.element && !b.element;
  return a.element->tag == b.element->tag && keyOf(a) == keyOf(b);
}

// Copies the whole subtree, so the change stays valid after the compared trees are gone.
Node nodeOf(const Child& child) {
  return child.element ? Node{*child.element} : text(child.text);
}

class Differ {
public:
  explicit Differ(std::vector<Change>& out) : out_(out) {}

  void children(const std::vector<Node>& before, const std::vector<Node>& after, NodePath& path,
                const std::string& tag) {
    const std::vector<Child> old = documentChildren(before);
    const std::vector<Child> next = documentChildren(after);
    // When every position pairs up, the list itself is unchanged and no ChildrenChange is written;
    // only differences inside the children are.
    if (old.size() == next.size()) {
      bool aligned = true;
      for (std::size_t i = 0; aligned && i < old.size(); ++i) aligned = sameKind(old[i], next[i]);
      if (aligned) {
        for (std::size_t i = 0; i < old.size(); ++i) child(old[i], next[i], path, i);
        return;
      }
    }

    // The views point into attribute strings of the old tree, which outlives the map. For a
    // duplicate key, emplace keeps the first index.
    std::unordered_map<std::string_view, std::size_t> keyed;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (const auto key = keyOf(old[i])) keyed.emplace(*key, i);

    ChildrenChange change{path, tag, old.size(), {}};
    std::size_t cursor = 0; // kept children stay in order: a match lies at or after it
    for (const Child& wanted : next) {
      const std::optional<std::size_t> kept = match(old, keyed, wanted, cursor);
      if (!kept) {
        change.children.emplace_back(nodeOf(wanted));
        continue;
      }
      // With old A, B, C and wanted C, A, all keyed, C keeps index 2 and moves the cursor to 3; A
      // at 0 now lies before it and is sent as new. B and the old A are dropped.
      change.children.emplace_back(*kept);
      child(old[*kept], wanted, path, *kept);
      cursor = *kept + 1;
    }
    // Pushed after the changes of the kept children, whose paths use the old indices that this
    // change replaces.
    out_.push_back(std::move(change));
  }

private:
  static std::optional<std::size_t> match(const std::vector<Child>& old,
                                          const std::unordered_map<std::string_view, std::size_t>& keyed,
                                          const Child& wanted, std::size_t cursor) {
    if (const auto key = keyOf(wanted)) {
      const auto found = keyed.find(*key);
      if (found == keyed.end() || found->second < cursor || !sameKind(old[found->second], wanted))
        return std::nullopt;
      return found->second;
    }
    // A child without a key takes the first keyless one of its kind from the cursor on; those
    // skipped are removed, as later matches start beyond them.
    for (std::size_t i = cursor; i < old.size(); ++i)
      if (!keyOf(old[i]) && sameKind(old[i], wanted)) return i;
    return std::nullopt;
  }

  void child(const Child& before, const Child& after, NodePath& path, std::size_t index) {
    path.push_back(index);
    // Callers pair only children for which sameKind holds, so after.element is set exactly when
    // before.element is.
    if (before.element) {
      element(*before.element, *after.element, path);
    } else if (before.text != after.text) {
      out_.push_back(TextChange{path, after.text});
    }
    path.pop_back();
  }

  void element(const Element& before, const Element& after, NodePath& path) {
    for (const Attribute& attribute : after.attributes) {
      const Attribute* old = nullptr;
      for (const Attribute& candidate : before.attributes)
        if (candidate.name == attribute.name) old = &candidate;
      // A boolean attribute has no value, but it is sent as an empty string because an absent
      // value means removal.
      if (!old || old->value != attribute.value)
        out_.push_back(AttributeChange{path, after.tag, attribute.name, attribute.value.value_or("")});
    }
    for (const Attribute& attribute : before.attributes) {
      bool kept = false;
      for (const Attribute& candidate : after.attributes) kept = kept || candidate.name == attribute.name;
      if (!kept) out_.push_back(AttributeChange{path, after.tag, attribute.name, std::nullopt});
    }
    children(before.children, after.children, path, after.tag);
  }

  std::vector<Change>& out_;
};

} // namespace

std::vector<Change> diff(const std::vector<Node>& before, const std::vector<Node>& after,
                         const std::string& containerTag) {
  std::vector<Change> changes;
  NodePath path;
  // The empty path names the container itself, so a change of the top list carries containerTag.
  Differ(changes).children(before, after, path, containerTag);
  return changes;
}

} // namespace quillmere::html
