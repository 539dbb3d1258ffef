#pragma once

#include <cstdint>
#include <vector>

#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

// The recent-form card: the win rate of the shown matches and one bar per
// game, oldest on the left. Bars are keyed by match and by the search that
// loaded the player, so an update keeps the bars of matches still shown (they
// do not rise again) while a new search draws every bar afresh.
[[nodiscard]] html::Node renderRecentFormCard(const std::vector<MatchSummary>& matches,
                                              std::uint64_t searchNumber);

} // namespace quillmere
