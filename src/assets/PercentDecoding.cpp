/*
 * Decodes percent escapes into raw bytes and repairs raw bytes into valid UTF-8. The two steps are
 * separate because one character may be spread over several escapes, so validity can only be
 * judged once all are decoded.
 */
#include "src/assets/PercentDecoding.h"

#include <cstdint>
#include <optional>

namespace quillmere {
namespace {

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What a lead byte demands: how many bytes follow, and the range allowed for the first of them.
// Later ones always range from 0x80 to 0xBF.
struct LeadByte {
  int continuationCount; // 0 for a byte that can start no sequence
  std::uint8_t firstLow = 0x80;
  std::uint8_t firstHigh = 0xBF;
};

// The ranges of well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
LeadByte classify(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  // Must precede the wider E1 to EF test, which would also accept the surrogates starting at ED
  // A0.
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {3};
  return {0};
}

} // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hexValue(text[i + 1]);
      const auto low = hexValue(text[i + 2]);
      if (high && low) {
        out += static_cast<char>(*high * 16 + *low);
        // Skips the digits, so output is never decoded twice: "%2541" gives "%41".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    const auto shape = classify(lead);
    std::size_t end = i + 1;
    int matched = 0;
    std::uint8_t low = shape.firstLow;
    std::uint8_t high = shape.firstHigh;
    while (matched < shape.continuationCount && end < bytes.size()) {
      const auto next = static_cast<std::uint8_t>(bytes[end]);
      if (next < low || next > high) break;
      // The narrowed range applies only to the first continuation byte.
      low = 0x80;
      high = 0xBF;
      ++end;
      ++matched;
    }
    if (shape.continuationCount > 0 && matched == shape.continuationCount) {
      out.append(bytes.substr(i, end - i));
    } else {
      out += kReplacement; // the byte that broke the sequence is read again as a new start
    }
    // At least one byte past i, so the loop always advances. For E2 82 41, end stops at 41: one
    // replacement is written, then "A" is read normally.
    i = end;
  }
  return out;
}

} // namespace quillmere
