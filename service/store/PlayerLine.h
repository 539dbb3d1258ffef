#pragma once
// A player's own line of a stored match.

#include <optional>
#include <string_view>

#include "store/Store.h"

namespace quillmere::service {

[[nodiscard]] inline std::optional<MatchSummary> playerLine(Store& store, std::string_view matchId,
                                                            std::string_view puuid) {
  for (MatchSummary& line : store.matchLines(matchId))
    if (line.puuid == puuid) return std::move(line);
  return std::nullopt;
}

} // namespace quillmere::service
