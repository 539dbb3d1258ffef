/*
 * Folds matches into one total per champion name, sorts the totals and cuts the list to a limit.
 * mainChampion just takes the front entry, so it relies on the order that topChampions produced. A
 * group is created by a match and counted at once, so its games value is at least 1 when groups
 * are compared.
 */
#include "rules/ChampionStats.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace quillmere {
namespace {

// Sums of service counts must not overflow on absurd values.
std::int64_t plus(std::int64_t sum, std::int64_t count) {
  std::int64_t out = 0;
  // Only operands of the same sign can overflow, so the sign of count tells which limit to stick
  // at.
  if (__builtin_add_overflow(sum, count, &out))
    return count > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}

// Higher win ratio first, compared exactly: wins/games > otherWins/otherGames.
bool betterRatio(const ChampionStats& a, const ChampionStats& b) {
  // Widened to 64 bits before multiplying. 1 of 2 against 2 of 4 compares 4 > 4, false both ways,
  // so they tie.
  return std::int64_t{a.wins} * b.games > std::int64_t{b.wins} * a.games;
}

} // namespace

std::vector<ChampionStats> topChampions(const std::vector<MatchSummary>& matches, std::size_t limit) {
  std::vector<ChampionStats> groups; // in order of first appearance
  for (const MatchSummary& match : matches) {
    const std::string name = match.championName.value_or("");
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ChampionStats& seen) { return seen.championName == name; });
    if (group == groups.end()) {
      groups.push_back(ChampionStats{name});
      group = std::prev(groups.end());
    }
    group->games += 1;
    if (match.win.value_or(false)) group->wins += 1;
    group->kills = plus(group->kills, match.kills.value_or(0));
    group->deaths = plus(group->deaths, match.deaths.value_or(0));
    group->assists = plus(group->assists, match.assists.value_or(0));
  }

  // Stable, so full ties keep the order of first appearance.
  std::stable_sort(groups.begin(), groups.end(), [](const ChampionStats& a, const ChampionStats& b) {
    if (a.games != b.games) return a.games > b.games;
    return betterRatio(a, b);
  });
  // Cutting before the sort would keep the earliest champions instead of the most played.
  if (groups.size() > limit) groups.resize(limit);
  return groups;
}

std::optional<std::string> mainChampion(const std::vector<ChampionStats>& champions) {
  if (champions.empty()) return std::nullopt;
  return champions.front().championName;
}

} // namespace quillmere
