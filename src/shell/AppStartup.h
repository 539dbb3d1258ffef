#pragma once
// The first step of the process: the application context, built on a thread
// of its own with a large stack while the main thread waits.

#include "src/shell/AppContext.h"

#include <cstddef>

namespace quillmere {

inline constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;

// Ends the process when the thread cannot be made or the context fails.
[[nodiscard]] AppContext createAppContext(AssetLookup assets, std::span<const AppIconPng> icons);

} // namespace quillmere
