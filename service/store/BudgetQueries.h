#pragma once
// Budget queries both backends run, in SQLite's `?` placeholders (see
// JobQueries.h for `dollars`).

#include <string_view>

namespace quillmere::service {

// Every bucket with remembered limits or a pause running at now: its
// windows ('' when none) and the end of its pause (0 when none). Binds:
// now, now.
inline constexpr std::string_view kBudgetBuckets =
    "SELECT b.bucket, coalesce(l.windows, ''), coalesce(p.until_ms, 0) FROM (SELECT bucket FROM riot_limits "
    "UNION SELECT bucket FROM riot_pauses WHERE until_ms > ?) AS b LEFT JOIN riot_limits AS l ON l.bucket = "
    "b.bucket LEFT JOIN riot_pauses AS p ON p.bucket = b.bucket AND p.until_ms > ? ORDER BY b.bucket";

} // namespace quillmere::service
