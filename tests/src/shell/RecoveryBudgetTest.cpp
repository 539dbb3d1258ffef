/*
 * Replays lists of failure times against RecoveryBudget and checks after each one whether another
 * recovery is allowed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/shell/RecoveryBudget.h"

namespace quillmere {
namespace {

// The third failure within 20000 ms is refused. With failures at 0 and 5000, one at 19999 is the
// third, while at 20000 the first no longer counts and recovery is allowed.
TEST(RecoveryBudget, GivesUpOnlyWhenFailuresCrowdIntoTheWindow) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> failuresMs;
    std::vector<bool> allowed;
  };
  const Case cases[] = {
      {"a single crash", {1000}, {true}},
      {"three within the window", {0, 5000, 19999}, {true, true, false}},
      {"the first has left the window", {0, 5000, 20000}, {true, true, true}},
      {"spread over a long run", {0, 15000, 30000, 45000, 60000}, {true, true, true, true, true}},
      {"a burst after a quiet run", {0, 60000, 60500, 61000}, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    // The budget remembers earlier failures, so each case needs its own.
    RecoveryBudget budget;
    for (std::size_t i = 0; i < c.failuresMs.size(); ++i)
      EXPECT_EQ(budget.allowsRecoveryAfterFailureAt(c.failuresMs[i]), c.allowed[i]) << c.name << " #" << i;
  }
}

} // namespace
} // namespace quillmere
