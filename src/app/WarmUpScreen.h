#pragma once
// A made-up player's screen for the page to lay out once, out of sight, while the idle screen
// shows: the first real player's screen then finds the engine's first-time costs paid.

#include "core/MainScreenState.h"

namespace quillmere {

// Both queues ranked with their LP history and a page of games of every kind, as a first search
// shows them.
[[nodiscard]] MainScreenState warmUpScreen();

} // namespace quillmere
