/*
 * Finds a scenario by scanning a fixed table for the lowered game name; without a match,
 * lookupPlayer goes on to its other kinds of player.
 */
#include "Scenarios.h"

#include "AsciiCase.h"

#include <array>
#include <utility>

namespace quillmere::standin {
namespace {

// Names must be lowercase, because scenarioFor lowers only its input. The size must equal the
// number of entries: a larger one would add an empty name, which an empty game name would match.
constexpr std::array<std::pair<std::string_view, Scenario>, 20> kScenarioNames{{
    {"notfound", Scenario::NotFound},
    {"jobfail", Scenario::JobFail},
    {"jobfailbare", Scenario::JobFailBare},
    {"queuedtwice", Scenario::QueuedTwice},
    {"codeonly", Scenario::CodeOnly},
    {"messageonly", Scenario::MessageOnly},
    {"htmlerror", Scenario::HtmlError},
    {"slow", Scenario::Slow},
    {"instant", Scenario::Instant},
    {"neverdone", Scenario::NeverDone},
    {"unranked", Scenario::Unranked},
    {"emptybody", Scenario::EmptyBody},
    {"truncated", Scenario::Truncated},
    {"wrongshape", Scenario::WrongShape},
    {"nulls", Scenario::Nulls},
    {"bignumbers", Scenario::BigNumbers},
    {"hugebody", Scenario::HugeBody},
    {"hugeerror", Scenario::HugeError},
    {"cutoff", Scenario::CutOff},
    {"silent", Scenario::Silent},
}};

} // namespace

std::optional<Scenario> scenarioFor(std::string_view gameName) {
  const auto lower = toAsciiLower(gameName);
  for (const auto& [name, scenario] : kScenarioNames) {
    if (lower == name) return scenario;
  }
  return std::nullopt;
}

} // namespace quillmere::standin
