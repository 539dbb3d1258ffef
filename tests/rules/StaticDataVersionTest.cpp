/*
 * Checks that the version is taken from the first element of a JSON list, and that any other
 * answer yields a fixed fallback.
 */
#include "rules/StaticDataVersion.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(StaticDataVersion, TheFirstTextOfTheListOrTheFallback) {
  // Only the first element counts: a null after it does no harm, but a null before a usable
  // version forces the fallback.
  const std::pair<std::optional<std::string_view>, const char*> cases[] = {
      {R"(["15.22.1", "15.21.1", "15.20.1"])", "15.22.1"},
      {R"(["16.1.1", null])", "16.1.1"},
      {std::nullopt, "15.21.1"}, // no answer at all
      {"[]", "15.21.1"},
      {R"([null, "15.22.1"])", "15.21.1"},
      {"[15.22]", "15.21.1"},
      {R"([""])", "15.21.1"},
      {"<html>not json</html>", "15.21.1"},
      {"", "15.21.1"},
      {R"({"latest": "15.22.1"})", "15.21.1"},
      {R"("15.22.1")", "15.21.1"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(versionFromAnswer(body), expected) << body.value_or("(no answer)");
}

} // namespace
} // namespace quillmere
