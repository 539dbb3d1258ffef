#pragma once
// Keeps a warning that repeats (a database away, polled by every worker)
// from filling the log: the same text is written at most once per interval,
// and the next time it is written it says how many were left out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/Time.h"

namespace quillmere::service {

class LogRepeats {
public:
  explicit LogRepeats(TimeMs intervalMs = 10000, std::size_t maxTexts = 1000)
      : intervalMs_(intervalMs), maxTexts_(maxTexts) {}

  // The text to write now, or nothing when it repeats too soon. Not
  // thread-safe: the log calls it under its own lock.
  [[nodiscard]] std::optional<std::string> admit(std::string_view text, TimeMs now);

private:
  struct Seen {
    TimeMs writtenAt = 0;
    int leftOut = 0;
  };
  TimeMs intervalMs_;
  std::size_t maxTexts_;
  std::unordered_map<std::string, Seen> seen_;
};

} // namespace quillmere::service
