/*
 * Checks the wait computed from numbered calls, whose instants are looked up through a callback,
 * together with the rule for forgetting old numbers and the text form of the limits.
 */
#include <gtest/gtest.h>

#include <map>

#include "riot/RateWindows.h"

namespace quillmere::service {
namespace {

struct Case {
  const char* what;
  std::map<std::int64_t, TimeMs> calls; // number -> instant
  std::vector<RateWindow> windows;
  TimeMs now;
  TimeMs expected;
};

TEST(RateWindows, EarliestCallWaitsForTheCallThatMustLeaveEachWindow) {
  constexpr TimeMs m = kWindowMarginMs;
  // With next = 4 and a limit of 3, the call that must leave is number 1. At 1000 in a 10-second
  // window that gives 1000 + 10000 + m; when number 1 is missing, nothing holds the new call back.
  const Case cases[] = {
      {"no calls yet", {}, {{20, 1}, {100, 120}}, 5000, 5000},
      {"room left", {{1, 4000}, {2, 4500}}, {{3, 1}}, 5000, 5000},
      {"full short window", {{1, 4500}, {2, 4600}, {3, 4700}}, {{3, 1}}, 4800, 5500 + m},
      {"calls that left the window do not count", {{1, 1000}, {2, 4600}, {3, 4700}}, {{3, 1}}, 4800, 4800},
      {"the longer window decides", {{1, 1000}, {2, 2000}, {3, 4700}}, {{10, 1}, {3, 10}}, 4800, 11000 + m},
      {"a forgotten call no longer counts", {{2, 4600}, {3, 4700}}, {{3, 1}}, 4800, 4800},
      {"an unreadable limit limits nothing", {{1, 4500}}, {{0, 1}}, 4800, 4800},
  };
  for (const Case& c : cases) {
    // The next number follows the highest one stored, not the map's size: a map holding 2 and 3
    // gives 4.
    const std::int64_t next = c.calls.empty() ? 1 : c.calls.rbegin()->first + 1;
    const auto instantOf = [&](std::int64_t number) -> std::optional<TimeMs> {
      const auto found = c.calls.find(number);
      if (found == c.calls.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(earliestCall(next, c.windows, c.now, instantOf), c.expected) << c.what;
  }
}

TEST(RateWindows, OnlyCallsBeyondEveryWindowAreForgotten) {
  // The largest limit decides: 150 - 100 = 50.
  EXPECT_EQ(callPastEveryWindow(150, std::vector<RateWindow>{{20, 1}, {100, 120}}), 50);
  EXPECT_EQ(callPastEveryWindow(150, std::vector<RateWindow>{}), 0) << "limits not known yet";
}

TEST(RateWindows, WindowsReadAndWriteAsRiotAnnouncesThem) {
  const std::vector<RateWindow> windows{{20, 1}, {100, 120}};
  EXPECT_EQ(joinWindows(windows), "20:1,100:120");
  EXPECT_EQ(splitWindows("20:1,100:120"), windows);
  EXPECT_EQ(splitWindows("20:1,junk,5:x,:3,100:120"), windows) << "unreadable parts are left out";
  EXPECT_TRUE(splitWindows("").empty());
}

} // namespace
} // namespace quillmere::service
