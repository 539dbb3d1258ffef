/*
 * Pins the markup that renderMatchHistory draws from a list of matches, an optional version and
 * the current time. match() supplies one filled-in summary, and tests adjust its fields before
 * they render and query the result. One test compares a whole row as serialized text, while the
 * others look at single cells for KDA grades, item slots, a missing version and unset fields.
 * Expected image addresses come from championIconUrl and itemIconUrl, so the tests check which
 * champion, item and version the view asks for, not how an address is spelled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/RelativeTime.h"
#include "rules/StaticData.h"
#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/MatchHistoryView.h"

namespace quillmere {
namespace {

using html::childElements;
using html::Element;
using html::findAllByClass;
using html::findAllByTag;
using html::findByClass;
using html::findByTag;
using html::Node;
using html::textContent;

constexpr std::int64_t kNow = 1'767'225'600'000; // 2026-01-01T00:00:00Z
const std::optional<std::string> kVersion = "15.21.1";

// The fixed values produce the texts expected in the full-row test. 1925 seconds are 32 minutes
// and 5 seconds, shown as 32:05; 187 CS over about 32.08 minutes gives 5.8 per minute; queue 420
// is shown as Ranked Solo/Duo. The middle item is 0, so the row has three slots but only two item
// images.
MatchSummary match(std::int64_t kills, std::int64_t deaths, std::int64_t assists) {
  MatchSummary m;
  m.matchId = "EUW1_7001";
  m.championName = "Ahri";
  m.win = true;
  m.kills = kills;
  m.deaths = deaths;
  m.assists = assists;
  m.cs = 187;
  m.durationS = 1925;
  m.queueId = 420;
  m.gameStart = "2025-12-31T22:00:00.000+01:00";
  m.items = {3031, 0, 3006};
  return m;
}

// Returns a marker text when the class is not found, so a missing element shows up as a readable
// mismatch and no null pointer is dereferenced.
std::string serializeFirst(const Node& root, std::string_view className) {
  const Element* found = findByClass(root, className);
  return found ? html::serialize(Node{*found}) : "<none>";
}

// An empty list replaces the whole section, heading included, with one paragraph.
TEST(MatchHistoryView, NoMatchesShowOnlyTheEmptyLine) {
  EXPECT_EQ(html::serialize(renderMatchHistory({}, kVersion, kNow)),
            "<p class=\"empty\">No matches found. Play a game and press Update.</p>");
}

TEST(MatchHistoryView, ARowDrawsEveryCellOfItsMatch) {
  Node history = renderMatchHistory({match(7, 4, 12)}, kVersion, kNow);
  const Element& section = *history.element();
  EXPECT_EQ(section.tag, "section");
  EXPECT_EQ(attributeValue(section, "aria-labelledby"), "matches-heading");
  EXPECT_EQ(serializeFirst(history, "section-heading"),
            "<h2 id=\"matches-heading\" class=\"section-heading\">Match history</h2>");
  const Element* list = findByClass(history, "matches");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tag, "ol");

  // The start time carries an offset of +01:00, so 22:00 local time is 21:00 UTC, three hours
  // before kNow. Ignoring the offset would give two hours.
  const std::string age = relativeTimeText("2025-12-31T22:00:00.000+01:00", kNow);
  ASSERT_EQ(age, "3 hours ago");
  // The grade is rare because (7 + 12) / 4 is 4.75. The row is closed, so its toggle has
  // aria-expanded set to false and no aria-controls.
  EXPECT_EQ(
      serializeFirst(history, "match"),
      "<li class=\"match match-win\" data-key=\"match-EUW1_7001\">"
      "<div class=\"match-champion\"><img src=\"" +
          championIconUrl("15.21.1", "Ahri") +
          "\" alt=\"Ahri\" width=\"48\" height=\"48\"></div>"
          "<div class=\"match-result\"><p class=\"match-outcome\">Victory</p>"
          "<p class=\"match-queue\">Ranked Solo/Duo, 32:05</p>"
          "<p class=\"match-queue\"><time datetime=\"2025-12-31T22:00:00.000+01:00\">3 hours ago</time>"
          "</p></div>"
          "<div class=\"match-kda\" data-quality=\"rare\"><p class=\"match-score\">7"
          "<span class=\"slash\">/</span>4<span class=\"slash\">/</span>12</p>"
          "<p class=\"match-sub\">4.75 KDA<span class=\"quality-badge\">Rare</span></p></div>"
          "<div class=\"match-cs\"><p class=\"match-stat\">187 CS</p><p class=\"match-sub\">5.8/min</p></div>"
          "<ul class=\"match-items\" aria-label=\"Items\">"
          "<li class=\"item-slot\"><img src=\"" +
          itemIconUrl("15.21.1", 3031) +
          "\" alt=\"\" width=\"24\" height=\"24\"></li>"
          "<li class=\"item-slot\"></li>"
          "<li class=\"item-slot\"><img src=\"" +
          itemIconUrl("15.21.1", 3006) +
          "\" alt=\"\" width=\"24\" height=\"24\"></li></ul>"
          "<button type=\"button\" class=\"match-toggle\" aria-expanded=\"false\" "
          "aria-label=\"Victory with Ahri: both teams\" data-action=\"toggle-match\" "
          "data-value=\"EUW1_7001\"></button></li>");
}

// Ratios are kills plus assists over deaths, shown with two decimals: 1/3/3 gives 4 / 3, or 1.33,
// and 10/2/6 gives 16 / 2, or 8.00. Without deaths there is nothing to divide by and the text says
// Perfect; in these cases four kills and assists together earn epic and five earn legendary.
TEST(MatchHistoryView, KdaCellShowsTheGradeOfEachLine) {
  struct Case {
    std::int64_t kills, deaths, assists;
    const char* score;
    const char* sub;
    const char* quality;
  };
  const Case cases[] = {
      {1, 3, 3, "1/3/3", "1.33 KDA", "poor"},     {1, 2, 2, "1/2/2", "1.50 KDA", "common"},
      {3, 2, 2, "3/2/2", "2.50 KDA", "uncommon"}, {4, 2, 3, "4/2/3", "3.50 KDA", "rare"},
      {9, 2, 6, "9/2/6", "7.50 KDA", "epic"},     {10, 2, 6, "10/2/6", "8.00 KDA", "legendary"},
      {2, 0, 2, "2/0/2", "Perfect KDA", "epic"},  {3, 0, 2, "3/0/2", "Perfect KDA", "legendary"},
  };
  for (const Case& c : cases) {
    // Adds the score to any failure message inside the loop, so the failing case can be told
    // apart.
    SCOPED_TRACE(c.score);
    Node history = renderMatchHistory({match(c.kills, c.deaths, c.assists)}, kVersion, kNow);
    const Element* kda = findByClass(history, "match-kda");
    ASSERT_NE(kda, nullptr);
    EXPECT_EQ(attributeValue(*kda, "data-quality"), c.quality);
    EXPECT_EQ(textContent(*findByClass(history, "match-score")), c.score);
    std::string label{c.quality};
    // Makes the first letter a capital, for example p to P. The arithmetic is done in int, hence
    // the cast back to char.
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
    // The badge sits inside this paragraph, so its text follows the ratio directly, as in "1.33
    // KDAPoor".
    EXPECT_EQ(textContent(*findAllByClass(Node{*kda}, "match-sub")[0]), c.sub + label);
    EXPECT_EQ(textContent(*findByClass(history, "quality-badge")), label);
  }
}

TEST(MatchHistoryView, EveryItemEntryKeepsItsSlotInOrder) {
  MatchSummary m = match(1, 1, 1);
  // Nine entries, more than the seven in a usual inventory, show that the view neither cuts off
  // nor pads the list. An absent entry and a 0 both have to give an empty slot.
  m.items = {0, 3031, std::nullopt, 3006, 3020, 3047, 3111, 3157, 0};
  Node history = renderMatchHistory({m}, kVersion, kNow);
  auto slots = findAllByClass(history, "item-slot");
  ASSERT_EQ(slots.size(), 9u);
  // The same list with the absent entry written as 0, so one comparison covers both kinds of empty
  // slot.
  const std::vector<std::int64_t> drawn{0, 3031, 0, 3006, 3020, 3047, 3111, 3157, 0};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(i);
    const Node slot{*slots[i]};
    auto images = findAllByTag(slot, "img");
    if (drawn[i] == 0) {
      EXPECT_TRUE(images.empty());
    } else {
      // ASSERT guards the images[0] access on the next line.
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(attributeValue(*images[0], "src"), itemIconUrl("15.21.1", drawn[i]));
    }
  }
}

TEST(MatchHistoryView, WithoutAVersionNoImageIsDrawnButEverySlotIsThere) {
  MatchSummary loss = match(1, 1, 1);
  loss.win = false;
  loss.matchId = "EUW1_7000";
  Node history = renderMatchHistory({match(1, 1, 1), loss}, std::nullopt, kNow);
  EXPECT_TRUE(findAllByTag(history, "img").empty());
  // Two rows with three item entries each; the slots are drawn even though no image can be.
  EXPECT_EQ(findAllByClass(history, "item-slot").size(), 6u);
  auto rows = findAllByClass(history, "match");
  ASSERT_EQ(rows.size(), 2u);
  // The champion cell also stays in place when empty, so the row keeps its structure.
  EXPECT_EQ(html::serialize(Node{*findByClass(Node{*rows[1]}, "match-champion")}),
            "<div class=\"match-champion\"></div>");
  EXPECT_EQ(attributeValue(*rows[1], "class"), "match match-loss");
  EXPECT_EQ(attributeValue(*rows[1], "data-key"), "match-EUW1_7000");
  EXPECT_EQ(textContent(*findByClass(Node{*rows[1]}, "match-outcome")), "Defeat");
}

TEST(MatchHistoryView, AbsentMembersDrawHarmlessly) {
  // A default summary stands for a match whose fields were all left out. It reads as a defeat in a
  // queue called Other.
  Node history = renderMatchHistory({MatchSummary{}}, kVersion, kNow);
  const Element* row = findByClass(history, "match");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(attributeValue(*row, "class"), "match match-loss");
  // Without a match id there is nothing to build a key from, so the attribute is omitted.
  EXPECT_FALSE(hasAttribute(*row, "data-key"));
  EXPECT_EQ(textContent(*findByClass(history, "match-result")), "DefeatOther, 0:00");
  // The time element is kept but has neither a datetime attribute nor text.
  EXPECT_EQ(html::serialize(Node{*findByTag(history, "time")}), "<time></time>");
  EXPECT_EQ(textContent(*findByClass(history, "match-kda")), "0/0/0Perfect KDAEpic");
  // A duration of zero must give 0.0 per minute and not the result of a division by zero.
  EXPECT_EQ(textContent(*findByClass(history, "match-cs")), "0 CS0.0/min");
  // Slots come from the entries in the list, so an empty list draws none.
  EXPECT_TRUE(findAllByClass(history, "item-slot").empty());
}

} // namespace
} // namespace quillmere
