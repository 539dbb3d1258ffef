#pragma once
// Demo players whose name picks the standings they show, so every case of
// the ranked card and the LP graph can be looked at and tested: histories of
// every length, apex tiers, odd orders and entries, an emblem that is missing.

#include "DemoData.h"

#include <optional>
#include <string_view>
#include <vector>

namespace quillmere::standin {

// The standings of the ranked demo player with this game name (ASCII case
// ignored), sampled up to `lastFetched`; nothing for any other name.
[[nodiscard]] std::optional<std::vector<RankedQueue>> rankedDemoRanks(std::string_view gameName,
                                                                      TimePoint lastFetched);

} // namespace quillmere::standin
