#pragma once
// Ages of timestamps ("3 days ago") and short dates ("Jan 5"), in English.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// Milliseconds since the epoch of an ISO 8601 instant:
// YYYY-MM-DDThh:mm[:ss[.fraction]] followed by "Z" or an offset (+hh:mm,
// +hhmm or +hh). Digits past the millisecond are cut. Anything else, or a
// field out of range, gives nothing.
[[nodiscard]] std::optional<std::int64_t> parseIsoInstant(std::string_view text);

// The English age of the timestamp as seen at nowMs: "just now" under a
// minute, then minutes, hours, days and 30-day months ("yesterday",
// "in 2 hours", "13 months ago"). A timestamp that does not parse gives "".
[[nodiscard]] std::string relativeTimeText(std::string_view isoTimestamp, std::int64_t nowMs);

// The English short month and day ("Jan 5") in the local time zone.
[[nodiscard]] std::string shortMonthDay(std::int64_t epochMs);

// Loads what the two texts above need from ICU's data, which the first call would otherwise pay
// for (about ten milliseconds here).
void prepareTimeTexts();

} // namespace quillmere
