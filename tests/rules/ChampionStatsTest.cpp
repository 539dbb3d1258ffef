/*
 * Checks how a match list is folded into per-champion totals and ranked. The game helper builds
 * one match, topChampions groups and orders them, and the names helper reduces the result to its
 * order, so one comparison covers a whole ranking. More games rank first, then more wins, then the
 * earlier first appearance. mainChampion reads the head of a list that is already ranked.
 */
#include "rules/ChampionStats.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

MatchSummary game(const char* champion, bool win, std::int64_t kills = 0, std::int64_t deaths = 0,
                  std::int64_t assists = 0) {
  MatchSummary match;
  match.championName = champion;
  match.win = win;
  match.kills = kills;
  match.deaths = deaths;
  match.assists = assists;
  return match;
}

std::vector<std::string> names(const std::vector<ChampionStats>& champions) {
  std::vector<std::string> out;
  for (const ChampionStats& c : champions) out.push_back(c.championName);
  return out;
}

// Ahri, Jinx and Lux have 2 games each. Lux leads with 2 wins; Ahri and Jinx tie at 1, so Ahri's
// earlier first match decides.
TEST(TopChampions, WorkedExample) {
  const std::vector<MatchSummary> matches = {
      game("Ahri", true), game("Jinx", false), game("Ahri", false),  game("Lux", true),
      game("Jinx", true), game("Lux", true),   game("Garen", false),
  };
  const auto top = topChampions(matches);
  EXPECT_EQ(names(top), (std::vector<std::string>{"Lux", "Ahri", "Jinx", "Garen"}));
  EXPECT_EQ(top[0].games, 2);
  EXPECT_EQ(top[0].wins, 2);
  EXPECT_EQ(top[3].games, 1);
  EXPECT_EQ(top[3].wins, 0);
  EXPECT_EQ(mainChampion(top), "Lux");
}

// Even indexes win, so A, C, E and G lead and B is the earliest loser. With no limit given, five
// entries come back; a limit above the 7 champions adds no padding.
TEST(TopChampions, WinsFirstThenFirstAppearanceAndTheLimit) {
  std::vector<MatchSummary> matches;
  const char* champions[] = {"A", "B", "C", "D", "E", "F", "G"};
  for (int i = 0; i < 7; ++i) matches.push_back(game(champions[i], i % 2 == 0));
  EXPECT_EQ(names(topChampions(matches)), (std::vector<std::string>{"A", "C", "E", "G", "B"}));
  EXPECT_EQ(names(topChampions(matches, 2)), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(topChampions(matches, 10).size(), 7u);
}

TEST(TopChampions, GamesDecideBeforeWinRatio) {
  const std::vector<MatchSummary> matches = {
      game("Winner", true), game("Winner", true), game("Busy", false),
      game("Busy", false),  game("Busy", false),
  };
  EXPECT_EQ(names(topChampions(matches)), (std::vector<std::string>{"Busy", "Winner"}));
}

TEST(TopChampions, SumsCountsAndComparesNamesExactly) {
  const std::vector<MatchSummary> matches = {
      game("Ahri", true, 10, 2, 5),
      game("ahri", true, 1, 1, 1),
      game("Ahri", false, 3, 4, 7),
  };
  const auto top = topChampions(matches);
  // Asserted rather than expected, because the indexing below needs both entries to exist.
  ASSERT_EQ(names(top), (std::vector<std::string>{"Ahri", "ahri"}));
  EXPECT_EQ(top[0].games, 2);
  EXPECT_EQ(top[0].wins, 1);
  EXPECT_EQ(top[0].kills, 13);
  EXPECT_EQ(top[0].deaths, 6);
  EXPECT_EQ(top[0].assists, 12);
}

TEST(TopChampions, AbsentMembersCountAsNothing) {
  MatchSummary bare; // no name, no result, no counts
  MatchSummary named = game("Lux", true, 2, 1, 3);
  const auto top = topChampions({bare, named, bare});
  // The two nameless matches form one group under the empty name, and its 2 games put it above
  // Lux.
  ASSERT_EQ(names(top), (std::vector<std::string>{"", "Lux"}));
  EXPECT_EQ(top[0].games, 2);
  EXPECT_EQ(top[0].wins, 0);
  EXPECT_EQ(top[0].kills + top[0].deaths + top[0].assists, 0);
}

TEST(TopChampions, NoMatchesNoMainChampion) {
  EXPECT_TRUE(topChampions({}).empty());
  EXPECT_EQ(mainChampion({}), std::nullopt);
  EXPECT_EQ(mainChampion(topChampions({game("Zed", false)})), "Zed");
}

} // namespace
} // namespace quillmere
