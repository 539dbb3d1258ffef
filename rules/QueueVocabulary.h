#pragma once
// Names of queues and ranked standings, and the one number a standing folds
// into so that standings can be compared and drawn.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Records.h"

namespace quillmere {

inline constexpr std::string_view kSoloQueue = "RANKED_SOLO_5x5";
inline constexpr std::string_view kFlexQueue = "RANKED_FLEX_SR";

// The two ranked queues the screens show, in the order they show them.
enum class RankedQueue { SoloDuo, Flex };
inline constexpr std::array<RankedQueue, 2> kRankedQueues{RankedQueue::SoloDuo, RankedQueue::Flex};

// The queueType of a queue's RankEntry.
[[nodiscard]] constexpr std::string_view rankedQueueType(RankedQueue queue) {
  return queue == RankedQueue::SoloDuo ? kSoloQueue : kFlexQueue;
}

// The match row's queue text; "Other" for an absent or unknown id.
[[nodiscard]] std::string queueName(std::optional<std::int64_t> queueId);

// "Solo/Duo" for exactly RANKED_SOLO_5x5, "Flex" for anything else.
[[nodiscard]] std::string rankedQueueLabel(std::string_view queueType);

// A view of the tier, division and LP of a RankEntry or an LpPoint. It
// borrows the record's text, so it must not outlive the record.
struct Standing {
  std::string_view tier;
  std::string_view division;
  std::int64_t lp = 0;
};

// Absent text reads as "", absent LP as 0.
[[nodiscard]] Standing standingOf(const RankEntry& entry);
[[nodiscard]] Standing standingOf(const LpPoint& point);

// The tier's first character, then the rest in lower case: "GOLD" -> "Gold".
[[nodiscard]] std::string tierWord(std::string_view tier);

// "Gold IV"; the apex tiers show no division ("Challenger").
[[nodiscard]] std::string tierDisplay(const Standing& standing);

// Ladder tier x 400 + division x 100 + LP; the three apex tiers all start at
// 2800. Unknown tiers and divisions count as the lowest.
[[nodiscard]] std::int64_t lpScore(const Standing& standing);

// The lower-cased tier, or "unranked" when there is no standing (no entry,
// or an entry without a tier).
[[nodiscard]] std::string tierKey(const RankEntry* entry);
[[nodiscard]] std::string tierKey(std::string_view tier);

} // namespace quillmere
