#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/MainScreenState.h"
#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

// Nothing shown under the most recent rows and no row open.
inline const OlderMatches kNothingOlder{.rows = {}, .loading = false, .exhausted = true, .error = {}};
inline const std::map<std::string, OpenMatch> kNoneOpen{};

struct MatchHistoryInputs {
  const std::vector<MatchSummary>& matches; // the most recent
  const std::optional<std::string>& version;
  const OlderMatches& older = kNothingOlder; // rows under them, and whether there are more
  const std::map<std::string, OpenMatch>& openMatches = kNoneOpen; // by match id
  const std::optional<std::string>& searchedPuuid = kNobody;       // whose line the open rows mark

private:
  static inline const std::optional<std::string> kNobody{};
};

// The match-history column: a row per match, the most recent then the older
// ones, each of which opens in place to show both teams; under them "Show
// more" while the service may hold older games.
[[nodiscard]] html::Node renderMatchHistory(const MatchHistoryInputs& in, std::int64_t nowMs);

// The same for `matches` alone, every row closed and nothing older: one row
// per match in the order the service sent them, or the empty line when there
// are none. Ages are computed against
// nowMs; game images appear once the static-data version is known.
[[nodiscard]] html::Node renderMatchHistory(const std::vector<MatchSummary>& matches,
                                            const std::optional<std::string>& version, std::int64_t nowMs);

} // namespace quillmere
