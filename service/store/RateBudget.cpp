#include "store/RateBudget.h"

#include <algorithm>

namespace quillmere::service {
namespace {

TimeMs spanOf(const RateWindow& window) {
  return TimeMs{window.seconds} * 1000 + kWindowMarginMs;
}

} // namespace

TimeMs earliestCall(std::span<const TimeMs> calls, std::span<const RateWindow> windows, TimeMs now) {
  TimeMs earliest = now;
  for (const RateWindow& window : windows) {
    if (window.limit <= 0) continue; // an unreadable announcement limits nothing
    const TimeMs length = spanOf(window);
    const auto inWindow = std::upper_bound(calls.begin(), calls.end(), now - length);
    const auto count = calls.end() - inWindow;
    if (count < window.limit) continue;
    // The call that must leave the window before one more fits.
    const TimeMs leaving = *(inWindow + (count - window.limit));
    earliest = std::max(earliest, leaving + length);
  }
  return earliest;
}

TimeMs longestWindowMs(std::span<const BudgetBucket> buckets) {
  TimeMs longest = 0;
  for (const auto& bucket : buckets)
    for (const auto& window : bucket.windows) longest = std::max(longest, spanOf(window));
  return longest;
}

} // namespace quillmere::service
