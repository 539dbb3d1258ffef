#pragma once

#include <cstdint>

#include "core/MainScreenState.h"
#include "ui/html/Node.h"

namespace quillmere {

// The whole screen: the top bar with the brand and the search form, and the
// content for the current lookup state. Texts that depend on the clock are
// computed against nowMs (wall-clock milliseconds since the epoch).
[[nodiscard]] html::Node renderMainScreen(const MainScreenState& state, std::int64_t nowMs);

} // namespace quillmere
