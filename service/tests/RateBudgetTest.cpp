/*
 * Checks, on fixed instants instead of a clock, how long a caller must wait under several call
 * limits at once, and that the text form of those limits survives reading and writing.
 */
#include <gtest/gtest.h>

#include "store/RateBudget.h"

namespace quillmere::service {
namespace {

struct Case {
  const char* what;
  std::vector<TimeMs> calls;
  std::vector<RateWindow> windows;
  TimeMs now;
  TimeMs expected;
};

TEST(RateBudget, EarliestCallWaitsForTheCallThatMustLeaveEachWindow) {
  constexpr TimeMs m = kWindowMarginMs;
  // A window is {limit, seconds} and instants are milliseconds. With {2, 1} and four calls, the
  // third, at 4700, must leave before a new one fits: 4700 + 1000 + m = 5700 + m.
  const Case cases[] = {
      {"no calls yet", {}, {{20, 1}, {100, 120}}, 5000, 5000},
      {"room left", {4000, 4500}, {{3, 1}}, 5000, 5000},
      {"full short window", {4500, 4600, 4700}, {{3, 1}}, 4800, 5500 + m},
      {"calls that left the window do not count", {1000, 4600, 4700}, {{3, 1}}, 4800, 4800},
      {"the longer window decides", {1000, 2000, 4700}, {{10, 1}, {3, 10}}, 4800, 11000 + m},
      {"over the limit waits for enough calls to leave", {4500, 4600, 4700, 4750}, {{2, 1}}, 4800, 5700 + m},
      {"an unreadable limit limits nothing", {4500}, {{0, 1}}, 4800, 4800},
  };
  for (const Case& c : cases) EXPECT_EQ(earliestCall(c.calls, c.windows, c.now), c.expected) << c.what;
}

TEST(RateBudget, WindowsReadAndWriteAsRiotAnnouncesThem) {
  const std::vector<RateWindow> windows{{20, 1}, {100, 120}};
  EXPECT_EQ(joinWindows(windows), "20:1,100:120");
  EXPECT_EQ(splitWindows("20:1,100:120"), windows);
  EXPECT_EQ(splitWindows("20:1,junk,5:x,:3,100:120"), windows) << "unreadable parts are left out";
  EXPECT_TRUE(splitWindows("").empty());
}

} // namespace
} // namespace quillmere::service
