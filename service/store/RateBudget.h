#pragma once
// Riot's rate limits as a shared budget: each bucket (one routing host's
// application limit, or one method's limit on that host) has windows of
// "so many calls per so many seconds". The store keeps the calls made, so
// that every worker and, with a shared database, every instance draws on
// one budget.

#include <algorithm>
#include <cstdint>
#include <optional>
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

// One bucket as a call is about to be counted in it: measured by the
// windows remembered for it when there are some, and its last call so far
// (number 0 before the first).
struct BucketState {
  BudgetBucket bucket;
  std::int64_t lastNumber = 0;
  TimeMs lastAt = 0;
};

// A call counted in each of its buckets: its number in each, in the
// buckets' order.
struct CountedCall {
  std::vector<std::int64_t> numbers;
};

// Either the call was counted in every bucket, or nothing was counted and
// the caller may try again at `retryAt` on its own clock.
struct BudgetAnswer {
  bool granted = false;
  TimeMs retryAt = 0;
  CountedCall call;
};

// How much longer than the announced window a call is counted: calls count
// from their answer once it is back, but one still on its way counts from
// when it was taken, and Riot may see it this much later.
inline constexpr TimeMs kWindowMarginMs = 500;

// The calls of a bucket are numbered in the order taken, and each keeps
// the latest instant Riot may have seen it or any call numbered before it:
// its take, raised by every answer of it or an earlier call. So the
// instants never fall as the numbers rise, and one more call fits a window
// of N calls exactly when the call N back no longer counts. A window costs
// one lookup however many calls it holds, and a call answered late holds
// back the calls taken after it, as it must.

// The span over which a window counts a call.
[[nodiscard]] TimeMs windowSpanMs(const RateWindow& window);
// The longest window of any bucket: calls older than this no longer count.
[[nodiscard]] TimeMs longestWindowMs(std::span<const BudgetBucket> buckets);
// The call no window will look at again once call number `last` is taken
// (0 when there is none).
[[nodiscard]] std::int64_t callPastEveryWindow(std::int64_t last, std::span<const RateWindow> windows);

// The earliest instant at or after `now` when call number `next` fits every
// window, given `instantOf(number)`: the instant of an earlier call, or
// nothing when it is gone (only calls that no longer count are forgotten).
template <typename InstantOf>
[[nodiscard]] TimeMs earliestCall(std::int64_t next, std::span<const RateWindow> windows, TimeMs now,
                                  InstantOf instantOf) {
  TimeMs earliest = now;
  for (const RateWindow& window : windows) {
    if (window.limit <= 0 || next - window.limit < 1) continue; // unreadable, or not that many calls yet
    if (const std::optional<TimeMs> leaving = instantOf(next - window.limit))
      earliest = std::max(earliest, *leaving + windowSpanMs(window));
  }
  return earliest;
}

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

} // namespace quillmere::service
