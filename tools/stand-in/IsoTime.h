#pragma once

#include <chrono>
#include <string>

namespace quillmere::standin {

using TimePoint = std::chrono::system_clock::time_point;

// UTC to the second, e.g. "2026-12-13T19:40:00Z".
[[nodiscard]] std::string formatIsoTime(TimePoint time);

} // namespace quillmere::standin
