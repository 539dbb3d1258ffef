#pragma once
// Maps a request (method and raw target) to the service's answer. Never
// throws on what a client sends: anything malformed is a 4xx ErrorBody.

#include "Reply.h"
#include "RequestLog.h"
#include "StandInService.h"

#include <string_view>

namespace quillmere::standin {

inline constexpr int kDefaultMatchLimit = 20;
inline constexpr int kMaxMatchLimit = 100;

[[nodiscard]] Reply route(StandInService& service, const RequestLog& log, std::string_view method,
                          std::string_view target);

} // namespace quillmere::standin
