#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/RankedCardView.h"

namespace quillmere {
namespace {

using html::childElements;
using html::Element;
using html::findAllByClass;
using html::findByClass;
using html::Node;
using html::textContent;

RankEntry entry(std::string queueType, std::string tier, std::string division, std::int64_t lp,
                std::int64_t wins = 10, std::int64_t losses = 10, std::size_t historyPoints = 0) {
  RankEntry rank{std::move(queueType), std::move(tier), std::move(division), lp, wins, losses, {}};
  for (std::size_t i = 0; i < historyPoints; ++i)
    rank.history.push_back(LpPoint{"GOLD", "II", static_cast<std::int64_t>(i), "2026-03-05T12:00:00Z"});
  return rank;
}

PlayerProfile withRanks(std::vector<RankEntry> ranks) {
  PlayerProfile profile;
  profile.ranks = std::move(ranks);
  return profile;
}

// One block as a line: tier key | queue | tier text | bar width | detail | what stands under the row.
std::string describe(const Element& element) {
  const Node block{element};
  std::string line = attributeValue(element, "data-tier").value_or("?") + " | " +
                     textContent(*findByClass(block, "rank-queue")) + " | " +
                     textContent(*findByClass(block, "rank-tier"));
  if (const Element* bar = findByClass(block, "lp-bar")) {
    line += " | " + attributeValue(*childElements(*bar).at(0), "style").value_or("?");
    line += " | " + textContent(*findByClass(block, "rank-detail"));
  }
  if (findByClass(block, "lp-graph")) line += " | graph";
  if (findByClass(block, "lp-graph-empty")) line += " | no history yet";
  return line;
}

std::vector<std::string> describeCard(const PlayerProfile& profile) {
  const Node card = renderRankedCard(profile, {});
  std::vector<std::string> blocks;
  for (const Element* block : findAllByClass(card, "rank-block")) blocks.push_back(describe(*block));
  return blocks;
}

constexpr const char* kSolo = "RANKED_SOLO_5x5";
constexpr const char* kFlex = "RANKED_FLEX_SR";

TEST(RankedCardView, DrawsTheExampleStanding) {
  const PlayerProfile profile = withRanks({entry(kSolo, "GOLD", "II", 75, 45, 40)});
  EXPECT_EQ(
      html::serialize(renderRankedCard(profile, {})),
      "<section class=\"card\" aria-label=\"Ranked\">"
      "<div class=\"rank-block\" data-tier=\"gold\"><div class=\"rank\">"
      "<img class=\"rank-emblem\" src=\"/ranks/gold.png\" alt=\"Gold emblem\" width=\"56\" height=\"56\" "
      "data-emblem=\"solo\">"
      "<div class=\"rank-info\"><h2 class=\"rank-queue\">Solo/Duo</h2><p class=\"rank-tier\">Gold II</p>"
      "<div class=\"lp-bar\" role=\"img\" aria-label=\"75 LP\"><span style=\"width: 75%\"></span></div>"
      "<p class=\"rank-detail\"><span class=\"rank-lp\">75 LP</span>"
      "<span class=\"muted\"> 45W 40L, 53%</span></p></div></div>"
      "<p class=\"lp-graph-empty\">LP history builds up as Quillmere follows this player. "
      "Check back after a few games.</p></div>"
      "<div class=\"rank-block\" data-tier=\"unranked\"><div class=\"rank\">"
      "<span class=\"rank-emblem rank-emblem-empty\" aria-hidden=\"true\"></span>"
      "<div class=\"rank-info\"><h2 class=\"rank-queue\">Flex</h2><p class=\"rank-tier\">Unranked</p>"
      "</div></div></div></section>");
}

TEST(RankedCardView, ShowsSoloDuoThenFlexWhateverTheList) {
  struct Case {
    const char* name;
    std::vector<RankEntry> ranks;
    std::vector<std::string> blocks;
  };
  const Case cases[] = {
      {"no standings", {}, {"unranked | Solo/Duo | Unranked", "unranked | Flex | Unranked"}},
      {"Flex listed first",
       {entry(kFlex, "SILVER", "I", 20, 3, 1), entry(kSolo, "GOLD", "IV", 40, 1, 3, 2)},
       {"gold | Solo/Duo | Gold IV | width: 40% | 40 LP 1W 3L, 25% | graph",
        "silver | Flex | Silver I | width: 20% | 20 LP 3W 1L, 75%"}},
      {"two Solo/Duo entries: the first counts",
       {entry(kSolo, "IRON", "III", 5), entry(kSolo, "DIAMOND", "I", 99)},
       {"iron | Solo/Duo | Iron III | width: 5% | 5 LP 10W 10L, 50% | no history yet",
        "unranked | Flex | Unranked"}},
      {"other queue types are not shown",
       {entry("RANKED_TFT", "GOLD", "I", 1), entry("ranked_solo_5x5", "GOLD", "I", 1)},
       {"unranked | Solo/Duo | Unranked", "unranked | Flex | Unranked"}},
      {"apex LP beyond 100 fills the bar",
       {entry(kSolo, "CHALLENGER", "I", 1200, 0, 0, 1)},
       {"challenger | Solo/Duo | Challenger | width: 100% | 1200 LP 0W 0L, 0% | no history yet",
        "unranked | Flex | Unranked"}},
      {"no LP and no games",
       {entry(kFlex, "BRONZE", "II", 0, 0, 0)},
       {"unranked | Solo/Duo | Unranked", "bronze | Flex | Bronze II | width: 0% | 0 LP 0W 0L, 0%"}},
      {"a Flex history is never drawn",
       {entry(kFlex, "GOLD", "I", 50, 1, 1, 5)},
       {"unranked | Solo/Duo | Unranked", "gold | Flex | Gold I | width: 50% | 50 LP 1W 1L, 50%"}},
      {"negative LP draws an empty bar",
       {entry(kSolo, "GOLD", "IV", -15, 1, 0, 3)},
       {"gold | Solo/Duo | Gold IV | width: 0% | -15 LP 1W 0L, 100% | graph", "unranked | Flex | Unranked"}},
  };
  for (const Case& c : cases) EXPECT_EQ(describeCard(withRanks(c.ranks)), c.blocks) << c.name;
}

TEST(RankedCardView, AFailedEmblemShowsTheLetteredBadgeOfItsBlockOnly) {
  const PlayerProfile profile =
      withRanks({entry(kSolo, "GRANDMASTER", "I", 300), entry(kFlex, "WOOD", "II", 30)});
  const Node card = renderRankedCard(profile, {.soloDuo = true, .flex = false});
  const auto blocks = findAllByClass(card, "rank-block");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(
      html::serialize(Node{*childElements(*childElements(*blocks[0])[0])[0]}),
      "<span class=\"rank-emblem rank-emblem-fallback\" style=\"width: 56px; height: 56px\" role=\"img\" "
      "aria-label=\"Grandmaster emblem\">G</span>");
  // An unknown tier still asks for its file; the page reports the failure for the Flex block.
  EXPECT_EQ(
      html::serialize(Node{*childElements(*childElements(*blocks[1])[0])[0]}),
      "<img class=\"rank-emblem\" src=\"/ranks/wood.png\" alt=\"Wood emblem\" width=\"56\" height=\"56\" "
      "data-emblem=\"flex\">");
  const Node flexFailed = renderRankedCard(profile, {.soloDuo = false, .flex = true});
  const Element* badge = findByClass(flexFailed, "rank-emblem-fallback");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(textContent(*badge), "W");
  EXPECT_EQ(attributeValue(*badge, "aria-label"), "Wood emblem");
}

TEST(RankedCardView, AFlagForAnUnrankedBlockDrawsNoBadge) {
  const Node card = renderRankedCard(withRanks({}), {.soloDuo = true, .flex = true});
  EXPECT_EQ(findByClass(card, "rank-emblem-fallback"), nullptr);
  EXPECT_EQ(findAllByClass(card, "rank-emblem-empty").size(), 2u);
}

} // namespace
} // namespace quillmere
