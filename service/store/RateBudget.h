#pragma once
// Riot's rate limits as a shared budget: each bucket (one routing host's
// application limit, or one method's limit on that host) has windows of
// "so many calls per so many seconds". The store keeps the calls made, so
// that every worker and, with a shared database, every instance draws on
// one budget.

#include <span>
#include <string>
#include <vector>

#include "model/Time.h"

namespace quillmere::service {

struct RateWindow {
  int limit = 0;
  int seconds = 0;
  bool operator==(const RateWindow&) const = default;
};

struct BudgetBucket {
  std::string key;
  std::vector<RateWindow> windows;
};

// Either the call was counted in every bucket, or nothing was counted and
// the caller may try again at `retryAt`.
struct BudgetAnswer {
  bool granted = false;
  TimeMs retryAt = 0;
};

// How much longer than the announced window a call is counted: the time a
// request takes to reach Riot, so that Riot's own window never sees more.
inline constexpr TimeMs kWindowMarginMs = 150;

// The earliest instant at or after `now` when one more call fits every
// window, given the instants of earlier calls in ascending order.
[[nodiscard]] TimeMs earliestCall(std::span<const TimeMs> calls, std::span<const RateWindow> windows,
                                  TimeMs now);

// The longest window of any bucket: calls older than this no longer count.
[[nodiscard]] TimeMs longestWindowMs(std::span<const BudgetBucket> buckets);

} // namespace quillmere::service
