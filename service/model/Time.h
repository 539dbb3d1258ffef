#pragma once
// Instants as milliseconds since the Unix epoch, UTC wall clock: several
// instances compare them through one database, so no monotonic clock here.

#include <cstdint>
#include <string>

namespace quillmere::service {

using TimeMs = std::int64_t;

// "2026-12-13T23:05:07.042Z": the form the app parses, milliseconds kept so
// that samples taken within one second stay distinct.
[[nodiscard]] std::string isoUtc(TimeMs instant);

} // namespace quillmere::service
