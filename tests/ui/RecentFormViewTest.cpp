#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/RecentFormView.h"

namespace quillmere {
namespace {

using html::Element;
using html::findAllByClass;
using html::findByClass;
using html::Node;
using html::textContent;

// Newest first, as the service sends them: 'W' a win, 'L' a loss.
std::vector<MatchSummary> matchesOf(std::string_view results) {
  std::vector<MatchSummary> matches;
  for (std::size_t i = 0; i < results.size(); ++i) {
    MatchSummary match;
    match.matchId = "EUW1_" + std::to_string(100 - i);
    match.championName = "Champ" + std::to_string(i);
    match.win = results[i] == 'W';
    matches.push_back(match);
  }
  return matches;
}

TEST(RecentFormView, CaptionAndLabelCountTheGamesWithPluralWordsAlways) {
  struct Case {
    std::string_view results;
    const char* rate;
    const char* caption;
    const char* label;
  };
  const Case cases[] = {
      {"WWLWLWWLWLWWLWWLWLWL", "60%", "win rate in the last 20 games (12W 8L)",
       "Last 20 games: 12 wins and 8 losses"},
      {"W", "100%", "win rate in the last 1 games (1W 0L)", "Last 1 games: 1 wins and 0 losses"},
      {"LLL", "0%", "win rate in the last 3 games (0W 3L)", "Last 3 games: 0 wins and 3 losses"},
      {"WLLLLLLL", "13%", "win rate in the last 8 games (1W 7L)", "Last 8 games: 1 wins and 7 losses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results);
    Node card = renderRecentFormCard(matchesOf(c.results), 1);
    const Element* caption = findByClass(card, "form-caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->tag, "figcaption");
    EXPECT_EQ(html::serialize(Node{*caption}),
              std::string("<figcaption class=\"form-caption\"><span class=\"form-rate\">") + c.rate +
                  "</span><span class=\"muted\">" + c.caption + "</span></figcaption>");
    const Element* bars = findByClass(card, "form-bars");
    EXPECT_EQ(attributeValue(*bars, "role"), "img");
    EXPECT_EQ(attributeValue(*bars, "aria-label"), c.label);
    EXPECT_EQ(findAllByClass(card, "form-bar").size(), c.results.size());
  }
}

TEST(RecentFormView, BarsRunFromTheOldestGameOnTheLeft) {
  std::vector<MatchSummary> matches = matchesOf("WLL");
  matches[0].championName = "Kai'Sa <&>";
  Node card = renderRecentFormCard(matches, 7);
  const Element* figure = findByClass(card, "form");
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->tag, "figure");
  EXPECT_EQ(
      html::serialize(Node{*findByClass(card, "form-bars")}),
      "<div class=\"form-bars\" role=\"img\" aria-label=\"Last 3 games: 1 wins and 2 losses\">"
      "<span class=\"form-bar form-bar-loss\" style=\"--i: 0\" title=\"Defeat as Champ2\" "
      "data-key=\"bar-7-EUW1_98\"></span>"
      "<span class=\"form-bar form-bar-loss\" style=\"--i: 1\" title=\"Defeat as Champ1\" "
      "data-key=\"bar-7-EUW1_99\"></span>"
      "<span class=\"form-bar form-bar-win\" style=\"--i: 2\" title=\"Victory as Kai'Sa &lt;&amp;&gt;\" "
      "data-key=\"bar-7-EUW1_100\"></span></div>");
}

TEST(RecentFormView, BarKeysFollowTheMatchWithinASearchAndChangeWithTheNextSearch) {
  std::vector<MatchSummary> matches = matchesOf("WL");
  auto keys = [&](std::uint64_t search) {
    std::vector<std::optional<std::string>> out;
    Node card = renderRecentFormCard(matches, search);
    for (const Element* bar : findAllByClass(card, "form-bar"))
      out.push_back(attributeValue(*bar, "data-key"));
    return out;
  };
  const auto first = keys(1);
  // An update puts a new match on top: the old bars keep their keys.
  MatchSummary newest;
  newest.matchId = "EUW1_101";
  matches.insert(matches.begin(), newest);
  const auto updated = keys(1);
  ASSERT_EQ(updated.size(), 3u);
  EXPECT_EQ(updated[0], first[0]);
  EXPECT_EQ(updated[1], first[1]);
  EXPECT_EQ(updated[2], "bar-1-EUW1_101");
  // A new search of the same player: no bar keeps its key, so every bar rises again.
  for (const auto& key : keys(2)) EXPECT_EQ(std::count(updated.begin(), updated.end(), key), 0);

  // A match without an id still gets its bar, unkeyed.
  matches[0].matchId.reset();
  Node card = renderRecentFormCard(matches, 1);
  EXPECT_FALSE(hasAttribute(*findAllByClass(card, "form-bar").back(), "data-key"));
}

TEST(RecentFormView, NoMatchesLeaveAnEmptyFrame) {
  EXPECT_EQ(html::serialize(renderRecentFormCard({}, 1)),
            "<section class=\"card\" aria-label=\"Recent form\"></section>");
}

} // namespace
} // namespace quillmere
