#pragma once

#include <optional>
#include <string>

#include "core/MainScreenState.h"
#include "ui/html/Node.h"

namespace quillmere {

// The id of an open row's detail, which its toggle names as what it controls.
[[nodiscard]] std::string matchDetailId(const std::string& matchId);

// What an open match row shows under its cells: a loading or error line, or
// both teams as tables, the winners first. The searched player's line is
// marked; every other player with a Riot ID is a button that looks them up.
[[nodiscard]] html::Node renderMatchDetail(const std::string& matchId, const OpenMatch& open,
                                           const std::optional<std::string>& version,
                                           const std::optional<std::string>& searchedPuuid);

} // namespace quillmere
