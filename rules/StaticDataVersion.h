#pragma once
// Reading the static-data version from the CDN's list of versions.

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The version from a body of /api/versions.json: its first element when that
// is a non-empty text, else the fallback; no body at all (no answer) gives
// the fallback too. The answer's status is not looked at.
[[nodiscard]] std::string versionFromAnswer(std::optional<std::string_view> body);

} // namespace quillmere
