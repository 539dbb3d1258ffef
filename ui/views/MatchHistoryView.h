#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

// The match-history column: one row per match in the order the service sent
// them, or the empty line when there are none. Ages are computed against
// nowMs; game images appear once the static-data version is known.
[[nodiscard]] html::Node renderMatchHistory(const std::vector<MatchSummary>& matches,
                                            const std::optional<std::string>& version, std::int64_t nowMs);

} // namespace quillmere
