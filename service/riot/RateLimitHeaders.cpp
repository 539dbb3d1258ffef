/*
 * Turns the text of rate-limit headers into numbers. Both parsers rest on one strict number
 * reader, so a damaged part is dropped instead of being half read.
 */
#include "riot/RateLimitHeaders.h"

#include <charconv>

namespace quillmere::service {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number must fill the whole text: " 20 " gives 20, while "20x", "0", "-1", an empty text and
// a number too large for int give nothing.
std::optional<int> positive(std::string_view text) {
  text = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value <= 0)
    return std::nullopt;
  return value;
}

} // namespace

std::vector<RateWindow> parseRateLimit(std::string_view header) {
  std::vector<RateWindow> windows;
  while (!header.empty()) {
    const auto comma = header.find(',');
    const auto pair = header.substr(0, comma);
    const auto colon = pair.find(':');
    if (colon != std::string_view::npos) {
      const auto limit = positive(pair.substr(0, colon));
      const auto seconds = positive(pair.substr(colon + 1));
      if (limit && seconds) windows.push_back({*limit, *seconds});
    }
    // substr took the whole rest when there was no comma, so this was the last part.
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return windows;
}

std::optional<TimeMs> parseRetryAfterMs(std::string_view header) {
  // Riot sends whole seconds; zero means "at once".
  if (trimmed(header) == "0") return 0;
  const auto seconds = positive(header);
  if (!seconds) return std::nullopt;
  // Converted before multiplying, so that the product is not computed in int: "5" gives 5000.
  return TimeMs{*seconds} * 1000;
}

} // namespace quillmere::service
