#pragma once
// One line per event on standard error, with the time in UTC. Callers never
// pass the API key or a request's headers.

#include <string_view>

namespace quillmere::service {

void logLine(std::string_view text);

} // namespace quillmere::service
