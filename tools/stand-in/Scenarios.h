#pragma once
// Players whose name makes the service fail in one particular way, so every
// failure the client must show can be produced on demand.

#include <optional>
#include <string_view>

namespace quillmere::standin {

enum class Scenario {
  NotFound,    // 404 PLAYER_NOT_FOUND
  JobFail,     // queued; the job fails with an error text
  JobFailBare, // queued; the job fails without an error text
  QueuedTwice, // every lookup is queued; jobs end done
  CodeOnly,    // 500 with an error code and no message
  MessageOnly, // 503 with a message and no code
  HtmlError,   // 502 with an HTML page
  Slow,        // found, after a delay
  Instant,     // found at once, never queued
  NeverDone,   // queued; the job never ends
  Unranked,    // found at once, no standings and no matches
};

// Matched on the game name alone, ignoring ASCII case; any tag, any region.
[[nodiscard]] std::optional<Scenario> scenarioFor(std::string_view gameName);

} // namespace quillmere::standin
