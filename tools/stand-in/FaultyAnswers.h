#pragma once
// What the scenario players with a broken or odd answer send, so the client
// can be tried against each kind of bad answer over real HTTP.

#include "Reply.h"
#include "Scenarios.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace quillmere::standin {

// The lookup answer of a faulty scenario, or nothing for every other one.
// `silentDelay` is how long the silent player keeps the client waiting.
[[nodiscard]] std::optional<Reply> faultyLookup(Scenario scenario, std::chrono::milliseconds silentDelay);

// The matches of a player that a faulty lookup found, by its puuid; nothing
// for anyone else.
[[nodiscard]] std::optional<Reply> faultyMatches(std::string_view puuid);

} // namespace quillmere::standin
