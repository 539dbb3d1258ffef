#pragma once
// Per-champion totals over the recent matches, most and best played first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Records.h"

namespace quillmere {

struct ChampionStats {
  std::string championName;
  int games = 0;
  int wins = 0;
  std::int64_t kills = 0, deaths = 0, assists = 0;
};

// Groups the matches by exact champion name (absent names group under "";
// absent counts add 0, an absent result is a loss) and orders the groups by
// games, then win ratio (1 of 2 ties with 2 of 4), then first appearance.
// Keeps at most `limit` entries.
[[nodiscard]] std::vector<ChampionStats> topChampions(const std::vector<MatchSummary>& matches,
                                                      std::size_t limit = 5);

// The first entry's name, or nothing for an empty list.
[[nodiscard]] std::optional<std::string> mainChampion(const std::vector<ChampionStats>& champions);

} // namespace quillmere
