#include "MatchShowcase.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace quillmere::standin {
namespace {

struct KdaLine {
  std::size_t index;
  int kills, deaths, assists;
};

// One line per grade, poor to legendary, then two deathless games.
constexpr std::array<KdaLine, 8> kKdaLines{{
    {3, 2, 9, 3},  // 0.56: poor
    {4, 4, 5, 5},  // 1.80: common
    {6, 6, 4, 5},  // 2.75: uncommon
    {8, 7, 3, 4},  // 3.67: rare
    {10, 9, 2, 3}, // 6.00: epic
    {1, 12, 1, 9}, // 21.00: legendary
    {12, 7, 0, 9}, // perfect: legendary
    {15, 1, 0, 2}, // perfect with fewer than 5 takedowns: epic
}};

constexpr std::size_t kManyItemsIndex = 5;
constexpr std::size_t kEmptySlotsIndex = 9;
constexpr std::size_t kDistinctChampions = 7;

std::map<std::string, int> championCounts(const std::vector<DemoMatch>& matches, std::size_t shown) {
  std::map<std::string, int> counts;
  for (std::size_t i = 0; i < shown; ++i) ++counts[matches[i].championName];
  return counts;
}

} // namespace

void showcaseShownMatches(std::vector<DemoMatch>& matches, std::span<const std::string_view> champions) {
  const std::size_t shown = std::min(matches.size(), kShownMatches);
  for (const KdaLine& line : kKdaLines) {
    if (line.index >= shown) continue;
    DemoMatch& match = matches[line.index];
    match.kills = line.kills;
    match.deaths = line.deaths;
    match.assists = line.assists;
  }
  if (kManyItemsIndex < shown) {
    // More entries than the seven slots of a line: the row wraps them.
    matches[kManyItemsIndex].items = {3031, 3006, 0, 3020, 3047, 3111, 3157, 3089, 3340};
  }
  if (kEmptySlotsIndex < shown) matches[kEmptySlotsIndex].items = {0, 3153, 0, 0, 3071, 0, 3364};

  // Singles from the oldest shown match upwards, until enough champions show
  // and at least one of them was played once.
  auto needsMore = [&] {
    const auto counts = championCounts(matches, shown);
    const bool single =
        std::any_of(counts.begin(), counts.end(), [](const auto& c) { return c.second == 1; });
    return counts.size() < kDistinctChampions || !single;
  };
  for (std::size_t i = shown; i > 0 && needsMore(); --i) {
    const auto counts = championCounts(matches, shown);
    const auto unused = std::find_if(champions.begin(), champions.end(), [&](std::string_view name) {
      return !counts.contains(std::string(name));
    });
    if (unused == champions.end()) break;
    matches[i - 1].championName = std::string(*unused);
  }
}

} // namespace quillmere::standin
