#pragma once
// Reading the raw request target ourselves: the Riot ID parts arrive
// percent-encoded and may hold an encoded "/", so the path is split before
// anything is decoded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::standin {

struct RequestTarget {
  std::vector<std::string> segments; // still encoded; "/a/b" gives {"a", "b"}
  std::string query;                 // without the "?", still encoded
};

// Absent when the target is not an origin-form path ("/...").
[[nodiscard]] std::optional<RequestTarget> parseRequestTarget(std::string_view target);

// Decodes %XX escapes (either hex case). Absent for a broken escape or a
// result that is not valid UTF-8.
[[nodiscard]] std::optional<std::string> decodePercent(std::string_view encoded);

[[nodiscard]] bool isValidUtf8(std::string_view text);

// The still-encoded value of the first "name=value" pair of a query.
[[nodiscard]] std::optional<std::string_view> queryParameter(std::string_view query, std::string_view name);

} // namespace quillmere::standin
