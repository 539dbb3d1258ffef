#pragma once
// Riot's rate limits as a shared budget: each bucket (one routing host's
// application limit, or one method's limit on that host) has windows of
// "so many calls per so many seconds". The store keeps the calls made, so
// that every worker and, with a shared database, every instance draws on
// one budget.

#include <span>
#include <string>
#include <string_view>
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

// Either the call was counted in every bucket, at `countedAt` on the
// store's clock (what riotCallAnswered takes back), or nothing was counted
// and the caller may try again at `retryAt` on its own clock.
struct BudgetAnswer {
  bool granted = false;
  TimeMs retryAt = 0;
  TimeMs countedAt = 0;
};

// How much longer than the announced window a call is counted: calls count
// from their answer once it is back, but one still on its way counts from
// when it was taken, and Riot may see it this much later.
inline constexpr TimeMs kWindowMarginMs = 500;

// The earliest instant at or after `now` when one more call fits every
// window, given the instants of earlier calls in ascending order.
[[nodiscard]] TimeMs earliestCall(std::span<const TimeMs> calls, std::span<const RateWindow> windows,
                                  TimeMs now);

// The longest window of any bucket: calls older than this no longer count.
[[nodiscard]] TimeMs longestWindowMs(std::span<const BudgetBucket> buckets);

// How full one bucket is: the calls counted in each of its windows, and
// until when Riot paused it (0 when it is not paused).
struct BucketUsage {
  std::string key;
  std::vector<RateWindow> windows;
  std::vector<int> used; // one per window
  TimeMs pausedUntil = 0;
  bool operator==(const BucketUsage&) const = default;
};

// Windows as one column, in the form Riot announces them: "20:1,100:120".
[[nodiscard]] std::string joinWindows(std::span<const RateWindow> windows);
// Parts that are not "limit:seconds" are left out.
[[nodiscard]] std::vector<RateWindow> splitWindows(std::string_view text);
// Of the calls made (ascending), how many each window counts at `now`.
[[nodiscard]] std::vector<int> callsInWindows(std::span<const TimeMs> calls,
                                              std::span<const RateWindow> windows, TimeMs now);

} // namespace quillmere::service
