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
  // Broken or odd answers (FaultyAnswers.h):
  EmptyBody,  // 200 with no body
  Truncated,  // 200 with JSON cut off mid-text
  WrongShape, // 200 with the profile inside a list
  Nulls,      // found; null members in the profile and its matches
  BigNumbers, // found; numbers huge, negative or out of range for their members
  HugeBody,   // 200 with a body of several MiB
  HugeError,  // 502 with an HTML page of several MiB
  CutOff,     // 200; the connection closes halfway through the body
  Silent,     // no answer at all while the client waits
};

// Matched on the game name alone, ignoring ASCII case; any tag, any region.
[[nodiscard]] std::optional<Scenario> scenarioFor(std::string_view gameName);

} // namespace quillmere::standin
