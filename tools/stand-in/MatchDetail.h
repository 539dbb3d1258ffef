#pragma once
// A demo match's two teams: the player's own line as the match list shows
// it, and nine made-up players, the same for the same match on every run.

#include "DemoData.h"

#include <nlohmann/json_fwd.hpp>

namespace quillmere::standin {

// Names with markup and quotes stand in for the others when the player's
// own name holds such characters, so hostile text reaches every cell.
[[nodiscard]] nlohmann::json matchDetailJson(const DemoPlayer& owner, const DemoMatch& match);

} // namespace quillmere::standin
