#pragma once
// Riot's rate-limit headers: "X-App-Rate-Limit: 20:1,100:120" (20 calls per
// second and 100 per two minutes), the same form for a method's limits, and
// Retry-After in whole seconds on a 429.

#include <optional>
#include <string_view>
#include <vector>

#include "model/Time.h"
#include "riot/RateWindows.h"

namespace quillmere::service {

// Windows that cannot be read are left out.
[[nodiscard]] std::vector<RateWindow> parseRateLimit(std::string_view header);
[[nodiscard]] std::optional<TimeMs> parseRetryAfterMs(std::string_view header);

} // namespace quillmere::service
