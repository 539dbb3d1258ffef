/*
 * Works out from a bucket's past calls when the next one fits its rate windows, counts the calls
 * in each window, and turns windows into text and back. The counting relies on the calls being
 * sorted oldest first, because it finds a window's start by binary search.
 */
#include "store/RateBudget.h"

#include <algorithm>
#include <charconv>

namespace quillmere::service {
namespace {

// The margin lengthens each window, so a call counts a little longer than the announced seconds.
TimeMs spanOf(const RateWindow& window) {
  return TimeMs{window.seconds} * 1000 + kWindowMarginMs;
}

} // namespace

TimeMs earliestCall(std::span<const TimeMs> calls, std::span<const RateWindow> windows, TimeMs now) {
  TimeMs earliest = now;
  for (const RateWindow& window : windows) {
    if (window.limit <= 0) continue; // an unreadable announcement limits nothing
    const TimeMs length = spanOf(window);
    // A call made exactly `length` ago is already outside.
    const auto inWindow = std::upper_bound(calls.begin(), calls.end(), now - length);
    const auto count = calls.end() - inWindow;
    // With limit 2 and calls at 10, 20 and 30 in the window, count is 3 and index 1 picks 20: once
    // that call leaves, only 30 remains and one more fits. The latest such instant over the
    // windows wins.
    if (count < window.limit) continue;
    // The call that must leave the window before one more fits.
    const TimeMs leaving = *(inWindow + (count - window.limit));
    earliest = std::max(earliest, leaving + length);
  }
  return earliest;
}

std::vector<int> callsInWindows(std::span<const TimeMs> calls, std::span<const RateWindow> windows,
                                TimeMs now) {
  std::vector<int> used;
  for (const RateWindow& window : windows)
    used.push_back(
        static_cast<int>(calls.end() - std::upper_bound(calls.begin(), calls.end(), now - spanOf(window))));
  return used;
}

std::string joinWindows(std::span<const RateWindow> windows) {
  std::string text;
  for (const RateWindow& window : windows) {
    if (!text.empty()) text += ',';
    text += std::to_string(window.limit) + ':' + std::to_string(window.seconds);
  }
  return text;
}

std::vector<RateWindow> splitWindows(std::string_view text) {
  std::vector<RateWindow> windows;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    // `part` still views the same characters after the prefix is dropped. Without a comma the rest
    // is consumed, since `npos + 1` would wrap to 0 and loop forever.
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    RateWindow window;
    const auto colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    const auto limit = std::from_chars(part.data(), part.data() + colon, window.limit);
    const auto seconds = std::from_chars(part.data() + colon + 1, part.data() + part.size(), window.seconds);
    // Both numbers must fill their side of the colon: "20:1,5x:9,100:120" yields 20:1 and 100:120.
    if (limit.ec != std::errc{} || limit.ptr != part.data() + colon || seconds.ec != std::errc{} ||
        seconds.ptr != part.data() + part.size())
      continue;
    windows.push_back(window);
  }
  return windows;
}

TimeMs longestWindowMs(std::span<const BudgetBucket> buckets) {
  TimeMs longest = 0;
  for (const auto& bucket : buckets)
    for (const auto& window : bucket.windows) longest = std::max(longest, spanOf(window));
  return longest;
}

} // namespace quillmere::service
