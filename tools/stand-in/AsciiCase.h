#pragma once
// Riot IDs are matched without regard to case; only ASCII letters are folded,
// which is all the demo needs.

#include <string>
#include <string_view>

namespace quillmere::standin {

[[nodiscard]] inline std::string toAsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

} // namespace quillmere::standin
