/*
 * Does the arithmetic on rate windows and turns them into text and back. The functions keep no
 * state, and splitWindows reads what joinWindows writes.
 */
#include "riot/RateWindows.h"

#include <algorithm>
#include <charconv>

namespace quillmere::service {

// A window of 1 second counts a call for 1500 ms.
TimeMs windowSpanMs(const RateWindow& window) {
  return TimeMs{window.seconds} * 1000 + kWindowMarginMs;
}

std::int64_t callPastEveryWindow(std::int64_t last, std::span<const RateWindow> windows) {
  int widest = 0;
  for (const RateWindow& window : windows) widest = std::max(widest, window.limit);
  // With last 150 and limits 20 and 100, call 151 looks back at calls 131 and 51, so the result is
  // 50. A result below 1 means that no call is past yet.
  if (widest <= 0) return 0; // limits not known yet: every call may count once they are
  // The next call looks back `limit` calls from last + 1.
  return last - widest;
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
    // Moved on before the checks, so that a skipped part cannot be read again forever.
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    RateWindow window;
    const auto colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    const auto limit = std::from_chars(part.data(), part.data() + colon, window.limit);
    const auto seconds = std::from_chars(part.data() + colon + 1, part.data() + part.size(), window.seconds);
    // Each number must fill its side of the colon, so "20x:1" is dropped. Unlike parseRateLimit,
    // zero and negative numbers pass; earliestCall skips a limit that is not positive.
    if (limit.ec != std::errc{} || limit.ptr != part.data() + colon || seconds.ec != std::errc{} ||
        seconds.ptr != part.data() + part.size())
      continue;
    windows.push_back(window);
  }
  return windows;
}

TimeMs longestWindowMs(std::span<const RateWindow> windows) {
  // Stays 0 when there are no windows.
  TimeMs longest = 0;
  for (const RateWindow& window : windows) longest = std::max(longest, windowSpanMs(window));
  return longest;
}

} // namespace quillmere::service
