#pragma once
// Request paths taken apart from the raw target, before anything decodes
// them: an encoded slash stays inside its segment and is refused there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::service {

struct Target {
  std::vector<std::string> segments; // percent-decoded
  std::string query;                 // raw, without the '?'
};

// Nothing when a segment holds a broken escape, or a decoded segment is not
// valid UTF-8 or holds a control character, a slash, or is "." or "..".
[[nodiscard]] std::optional<Target> parseTarget(std::string_view rawTarget);

// The first value of a query parameter, percent-decoded.
[[nodiscard]] std::optional<std::string> queryValue(std::string_view query, std::string_view name);

} // namespace quillmere::service
