// Instances on one PostgreSQL database whose clocks disagree: leases and
// Riot's budget run on the database's clock, so an instance an hour off
// neither takes a live lease nor spends calls the others already spent.

#include <gtest/gtest.h>

#include <chrono>

#include "support/PostgresBackend.h"

namespace quillmere::service {
namespace {

constexpr TimeMs kHour = 3'600'000;

TimeMs wallClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(DatabaseClock, AnInstanceWhoseClockIsOffTakesNoLiveLeaseAndNoSpentBudget) {
  testing::PostgresBackend database;
  if (!database.available()) GTEST_SKIP() << "run under scripts/with-postgres";
  PostgresStore right(database.uri());
  PostgresStore ahead(database.uri());
  PostgresStore behind(database.uri());
  const TimeMs now = wallClock();

  const auto first = right.enqueueJob(JobRequest::refresh("euw1", "p1"), now, 0).jobId;
  ASSERT_TRUE(right.claimJob("right", now, now + 60'000));
  EXPECT_FALSE(ahead.claimJob("ahead", now + kHour, now + kHour + 60'000)) << "the lease has a minute to run";
  EXPECT_TRUE(right.renewLease(first, "right", now, now + 60'000));

  // Its lease, stamped an hour in the past by its own clock, still runs.
  const auto second = right.enqueueJob(JobRequest::refresh("euw1", "p2"), now, 0).jobId;
  const auto taken = behind.claimJob("behind", now - kHour, now - kHour + 60'000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, second);
  EXPECT_FALSE(right.claimJob("right", now, now + 60'000));
  EXPECT_TRUE(behind.renewLease(second, "behind", now - kHour, now - kHour + 60'000));

  const std::vector<BudgetBucket> buckets{{"euw1", {{2, 60}}}};
  EXPECT_TRUE(right.takeRiotBudget(buckets, now).granted);
  EXPECT_TRUE(behind.takeRiotBudget(buckets, now - kHour).granted);
  const auto refused = ahead.takeRiotBudget(buckets, now + kHour);
  EXPECT_FALSE(refused.granted) << "two calls in the last minute, whatever its clock says";
  EXPECT_GT(refused.retryAt, now + kHour + 55'000) << "told when on its own clock";
  EXPECT_LT(refused.retryAt, now + kHour + 65'000);

  // A pause of half a minute lasts half a minute for everyone.
  ahead.pauseRiotBucket("kr", now + kHour, now + kHour + 30'000);
  const auto paused = right.takeRiotBudget(std::vector<BudgetBucket>{{"kr", {{100, 1}}}}, now);
  EXPECT_FALSE(paused.granted);
  EXPECT_LT(paused.retryAt, now + 35'000);
}

} // namespace
} // namespace quillmere::service
