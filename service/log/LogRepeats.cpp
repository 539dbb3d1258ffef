#include "log/LogRepeats.h"

namespace quillmere::service {

std::optional<std::string> LogRepeats::admit(std::string_view text, TimeMs now) {
  const std::string key(text);
  auto found = seen_.find(key);
  if (found == seen_.end()) {
    // Many different texts are not repeats: forget them rather than grow.
    if (seen_.size() >= maxTexts_) seen_.clear();
    seen_.emplace(key, Seen{now, 0});
    return key;
  }
  Seen& seen = found->second;
  if (now - seen.writtenAt < intervalMs_) {
    ++seen.leftOut;
    return std::nullopt;
  }
  std::string line = key;
  if (seen.leftOut > 0) line += " (" + std::to_string(seen.leftOut) + " more like this left out)";
  seen = {now, 0};
  return line;
}

} // namespace quillmere::service
