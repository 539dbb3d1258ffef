/*
 * Checks the differ by effect: the changes between two drawings are applied to a small model of
 * the page, which must then print the same as the second drawing. checkedDiff runs that round trip
 * and returns the changes, so a test can also check how many there were and which keyed elements
 * were created. Small hand-made trees cover single kinds of change, and the last test takes the
 * real main screen through a search and an update. The model normalizes texts and boolean
 * attributes as a document would, so differences that a page cannot show do not count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/MainScreenState.h"
#include "tests/support/HtmlQuery.h"
#include "ui/html/Diff.h"
#include "ui/html/Serialize.h"
#include "ui/views/MainScreenView.h"

namespace quillmere {
namespace {

using html::Change;
using html::ChildrenChange;
using html::el;
using html::Node;
using html::text;

// The page's document as the changes see it: adjacent texts are one node, empty texts none.
struct DomNode {
  std::string tag; // empty for a text
  std::vector<html::Attribute> attributes;
  std::vector<DomNode> children;
  std::string text;
};

// Declared ahead because the two overloads call each other, one for a list and one for a node.
DomNode toDom(const Node& node);

std::vector<DomNode> toDom(const std::vector<Node>& nodes) {
  std::vector<DomNode> children;
  for (const Node& node : nodes) {
    if (node.element()) {
      children.push_back(toDom(node));
    } else if (!node.text()->text.empty()) {
      // Joins a text to the text before it. "a", "", "b" gives the single node "ab", since the
      // empty text is skipped without breaking the run. Change paths count children after this
      // merging.
      if (!children.empty() && children.back().tag.empty())
        children.back().text += node.text()->text;
      else
        children.push_back({{}, {}, {}, node.text()->text});
    }
  }
  return children;
}

DomNode toDom(const Node& node) {
  if (const auto* t = node.text()) return {{}, {}, {}, t->text};
  const auto& element = *node.element();
  auto attributes = element.attributes;
  for (auto& attribute : attributes)
    attribute.value = attribute.value.value_or(""); // as the document holds it
  return {element.tag, std::move(attributes), toDom(element.children), {}};
}

// Attributes sorted: the page appends a new attribute where the view may have put it earlier.
std::string print(const DomNode& node) {
  // Quotes set a text apart from markup, so a text reading "<b>" does not print like an element.
  if (node.tag.empty()) return "'" + node.text + "'";
  auto attributes = node.attributes;
  std::sort(attributes.begin(), attributes.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  std::string out = "<" + node.tag;
  for (const auto& a : attributes) out += " " + a.name + (a.value ? "=\"" + *a.value + "\"" : "");
  out += ">";
  for (const auto& child : node.children) out += print(child);
  return out + "</" + node.tag + ">";
}

// Applies the changes as the page's bridge does: every target found and checked first, children
// last (the deepest first here, since this model holds children by value).
void applyChanges(const std::vector<Change>& changes, DomNode& container) {
  // Paths index the tree as it stood before any change, so all of them are resolved before the
  // first edit. Resolving one after a child list had been rebuilt could reach a different node.
  std::vector<DomNode*> targets;
  for (const Change& change : changes) {
    DomNode* node = &container;
    std::visit(
        [&](const auto& c) {
          for (std::size_t index : c.path) {
            ASSERT_LT(index, node->children.size());
            node = &node->children[index];
          }
        },
        change);
    targets.push_back(node);
  }
  // Text and attribute changes leave the tree's shape alone and are applied at once. Child list
  // changes move nodes, so their indexes are collected here for a second pass.
  std::vector<std::size_t> childrenChanges;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    DomNode& node = *targets[i];
    if (const auto* t = std::get_if<html::TextChange>(&changes[i])) {
      ASSERT_TRUE(node.tag.empty());
      node.text = t->text;
    } else if (const auto* a = std::get_if<html::AttributeChange>(&changes[i])) {
      ASSERT_EQ(node.tag, a->tag);
      auto found = std::find_if(node.attributes.begin(), node.attributes.end(),
                                [&](const auto& x) { return x.name == a->name; });
      if (!a->value) {
        ASSERT_NE(found, node.attributes.end()) << "removes an absent attribute " << a->name;
        node.attributes.erase(found);
      } else if (found != node.attributes.end()) {
        found->value = a->value;
      } else {
        node.attributes.push_back({a->name, a->value});
      }
    } else {
      childrenChanges.push_back(i);
    }
  }
  // Rebuilding a list moves its children to new addresses, which would leave a pointer to one of
  // them aimed at a moved-from node. Longer paths go first, so a child's own list is finished
  // before its parent moves it.
  std::stable_sort(childrenChanges.begin(), childrenChanges.end(), [&](std::size_t a, std::size_t b) {
    return std::get<ChildrenChange>(changes[a]).path.size() >
           std::get<ChildrenChange>(changes[b]).path.size();
  });
  for (std::size_t i : childrenChanges) {
    const auto& c = std::get<ChildrenChange>(changes[i]);
    DomNode& node = *targets[i];
    ASSERT_EQ(node.tag, c.tag);
    // The change carries the tag and child count it was computed from. A mismatch means that its
    // kept indexes refer to some other list.
    ASSERT_EQ(node.children.size(), c.countBefore);
    std::vector<DomNode> children;
    std::size_t last = 0;
    bool first = true;
    for (const auto& entry : c.children) {
      if (const auto* kept = std::get_if<std::size_t>(&entry)) {
        // Kept entries are old indexes and must rise strictly: 0, 2 passes, while 1, 0 fails, as
        // does a repeated index. The first flag lets index 0 through while last is still 0.
        ASSERT_TRUE(first || *kept > last) << "a kept child would move";
        last = *kept;
        first = false;
        children.push_back(std::move(node.children[*kept]));
      } else {
        children.push_back(toDom(std::get<Node>(entry)));
      }
    }
    // Old children that no entry kept are dropped here; removal has no entry of its own.
    node.children = std::move(children);
  }
}

// Diffs, applies the changes to the page's drawing of `before`, and checks the page then shows `after`.
std::vector<Change> checkedDiff(const Node& before, const Node& after) {
  const std::vector<Node> old{before};
  const std::vector<Node> next{after};
  // The container's tag is given to the differ and must match the model's root below, because a
  // change to the top-level list is checked against it.
  auto changes = html::diff(old, next, "div");
  DomNode page{"div", {}, toDom(old), {}};
  applyChanges(changes, page);
  const std::string shown = print(page);
  const std::string wanted = print(DomNode{"div", {}, toDom(next), {}});
  if (shown != wanted) {
    // The mismatch stops at the end of the shorter string, so the cut below starts inside both. A
    // difference at 300 prints 200 characters from 220 on.
    const auto at =
        std::mismatch(shown.begin(), shown.end(), wanted.begin(), wanted.end()).first - shown.begin();
    const auto from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << "the page shows ..." << shown.substr(from, 200) << "\ninstead of ..."
                  << wanted.substr(from, 200);
  }
  return changes;
}

// Descends through keyed elements too, so keys nested inside a newly created subtree are counted
// as created.
void addKeys(const Node& node, std::set<std::string>& keys) {
  const auto* element = node.element();
  if (!element) return;
  if (auto key = html::attributeValue(*element, "data-key")) keys.insert(*key);
  for (const Node& child : element->children) addKeys(child, keys);
}

// The keys of the elements the changes create rather than keep.
std::set<std::string> createdKeys(const std::vector<Change>& changes) {
  std::set<std::string> keys;
  for (const Change& change : changes)
    if (const auto* c = std::get_if<ChildrenChange>(&change))
      for (const auto& entry : c->children)
        if (const auto* node = std::get_if<Node>(&entry)) addKeys(*node, keys);
  return keys;
}

// The label sits in a span below the keyed element, so changing it alone should alter a text and
// leave the keyed element in place.
Node item(const std::string& key, const std::string& label) {
  return el("div", {{"data-key", key}}, el("span", {}, label));
}

// The last field is the exact number of changes. "an attribute each way" needs 3: class set,
// disabled removed, aria-busy added. "a child less" needs 2, as unkeyed children pair by position:
// the first item's text turns from 1 to 2 and the second item goes. "keys swapped" needs 1, a list
// that keeps one item and creates the other, since kept children may not move.
TEST(Diff, TurnsEachDrawingIntoTheNextWithChangesOfWhatChangedOnly) {
  const struct {
    const char* name;
    Node before;
    Node after;
    std::size_t changes;
  } cases[] = {
      {"the same", el("div", {{"class", "a"}}, el("p", {}, "x")),
       el("div", {{"class", "a"}}, el("p", {}, "x")), 0},
      {"a text", el("div", {}, el("p", {}, "x"), el("p", {}, "y")),
       el("div", {}, el("p", {}, "x"), el("p", {}, "z")), 1},
      {"texts split differently", el("div", {}, "a", "", "b"), el("div", {}, "ab"), 0},
      {"an attribute each way",
       el("button", {{"class", "b"},
                     {
                         "disabled",
                         "",
                     }}),
       el("button", {{"class", "c"}, {"aria-busy", "true"}}), 3},
      {"a boolean attribute", el("button", {html::flag("disabled", false)}),
       el("button", {html::flag("disabled", true)}), 1},
      {"an element for a text", el("p", {}, "x"), el("p", {}, el("b", {}, "x")), 1},
      {"another tag", el("div", {}, el("p", {}, "x")), el("div", {}, el("h1", {}, "x")), 1},
      {"a child more", el("ul", {}, el("li", {}, "1")), el("ul", {}, el("li", {}, "1"), el("li", {}, "2")),
       1},
      {"a child less", el("ul", {}, el("li", {}, "1"), el("li", {}, "2")), el("ul", {}, el("li", {}, "2")),
       2},
      {"unkeyed around keyed", el("div", {}, el("h2", {}, "t"), item("a", "1"), el("p", {}, "more")),
       el("div", {}, el("h2", {}, "t"), item("b", "0"), item("a", "1"), el("p", {}, "more!")), 2},
      {"keys swapped", el("div", {}, item("a", "1"), item("b", "2")),
       el("div", {}, item("b", "2"), item("a", "1")), 1},
      {"an id as key", el("div", {}, el("p", {{"id", "x"}}, "1")), el("div", {}, el("p", {{"id", "y"}}, "1")),
       1},
      {"escaping left to the serializer", el("p", {{"title", "a\"<b>"}}, "<i>&"),
       el("p", {{"title", "<c>"}}, "</p>&amp;"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkedDiff(c.before, c.after).size(), c.changes);
  }
}

TEST(Diff, KeepsKeyedNodesWhenOneIsAddedInFrontAndTheLastDropped) {
  const Node before = el("div", {}, item("b", "2"), item("c", "3"), item("d", "4"));
  const Node after = el("div", {}, item("a", "1"), item("b", "2"), item("c", "3!"));
  const auto changes = checkedDiff(before, after);
  EXPECT_EQ(createdKeys(changes), std::set<std::string>{"a"});
  ASSERT_EQ(changes.size(), 2u); // the list, and the text of c
  // Expects the text change first and the list second. The list reads new a, old 0 (b), old 1 (c);
  // d, old index 2, is left out and so removed.
  const auto& list = std::get<ChildrenChange>(changes[1]);
  EXPECT_EQ(list.children.size(), 3u);
  EXPECT_EQ(std::get<std::size_t>(list.children[1]), 0u);
  EXPECT_EQ(std::get<std::size_t>(list.children[2]), 1u);
}

constexpr std::int64_t kNow = 1'767'225'600'000; // 2026-01-01T00:00:00Z

// Varies the fields with n so that neighbouring rows differ. For 21 it gives Ahri, a loss, 21
// kills and a start at 21:00; the remainder by 4 keeps the hour between 20 and 23.
MatchSummary match(int n) {
  MatchSummary m;
  m.matchId = "EUW1_" + std::to_string(n);
  m.championName = n % 2 ? "Ahri" : "Lux";
  m.win = n % 3 != 0;
  m.kills = n;
  m.deaths = 2;
  m.assists = 7;
  m.cs = 150 + n;
  m.durationS = 1800;
  m.queueId = 420;
  m.gameStart = "2025-12-31T2" + std::to_string(n % 4) + ":00:00Z";
  m.items = {1001, 3006, std::nullopt};
  return m;
}

MainScreenState loaded(int newest, int count, bool refreshing) {
  PlayerProfile profile;
  profile.gameName = "Vorin";
  profile.tagLine = "KR1";
  profile.summonerLevel = 30;
  profile.lastFetched = "2025-12-31T23:00:00Z";
  std::vector<MatchSummary> matches;
  // Newest first: 20 and 20 give matches 20 down to 1, while 21 and 20 give 21 down to 2, so the
  // update gains one match and loses one.
  for (int n = newest; n > newest - count; --n) matches.push_back(match(n));
  MainScreenState state;
  state.version = "14.1.1";
  state.refreshing = refreshing;
  state.lookup = Loaded{profile, matches, 1};
  return state;
}

TEST(Diff, TakesTheScreenThroughASearchAndAnUpdate) {
  MainScreenState searching;
  searching.lookup = Loading{"Searching…"};
  const std::vector<MainScreenState> states{MainScreenState{}, searching, loaded(20, 20, false),
                                            loaded(20, 20, true), loaded(21, 20, false)};
  for (std::size_t i = 1; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    checkedDiff(renderMainScreen(states[i - 1], kNow), renderMainScreen(states[i], kNow));
  }
  // The Update's one new match is the only row and bar drawn anew.
  const auto update = checkedDiff(renderMainScreen(states[3], kNow), renderMainScreen(states[4], kNow));
  // Looks for the match id inside the key, so a key may hold more than the id. The check after it
  // matters because this loop would pass with no created keys at all.
  for (const auto& key : createdKeys(update)) EXPECT_NE(key.find("EUW1_21"), std::string::npos) << key;
  EXPECT_FALSE(createdKeys(update).empty());
}

} // namespace
} // namespace quillmere
