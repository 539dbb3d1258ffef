#include <gtest/gtest.h>

#include "core/StatsClient.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/ManualTime.h"
#include "tests/support/RunTask.h"

namespace quillmere {
namespace {

using testing::failureAs;
using testing::FakeHttpClient;
using testing::ManualTime;
using testing::run;

constexpr const char* kRunning = R"({"status":"running"})";

struct JobFixture : ::testing::Test {
  FakeHttpClient http;
  ManualTime time;
  StatsClient client{http, time, time, "https://stats.test"};

  // Answers job polls with `body` at once, moving time between them.
  std::vector<std::int64_t> pollTimesUntilDone(const std::shared_ptr<testing::Outcome<void>>& outcome,
                                               const char* body) {
    std::vector<std::int64_t> times;
    while (!outcome->done) {
      if (http.hasPending()) {
        times.push_back(time.nowMs());
        http.answer(200, body);
      } else if (time.hasTimers()) {
        time.fireNext();
      } else {
        ADD_FAILURE() << "the wait stalled";
        break;
      }
    }
    return times;
  }
};

TEST_F(JobFixture, JobDoneAtTheFirstPollCostsOneRequestAndNoPause) {
  auto outcome = run(client.waitForJob("j1"));
  EXPECT_EQ(http.next().url, "https://stats.test/v1/jobs/j1");
  http.answer(200, R"({"status":"done"})");
  EXPECT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->error);
  EXPECT_FALSE(time.hasTimers());
  EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(JobFixture, AJobThatNeverEndsIsPolledEveryPauseUntilTheLimit) {
  auto outcome = run(client.waitForJob("j1"));
  auto times = pollTimesUntilDone(outcome, kRunning);
  ASSERT_EQ(times.size(), 60u);
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], static_cast<std::int64_t>(i) * 1500);
  EXPECT_EQ(time.nowMs(), 90000);
  auto error = failureAs<ServiceError>(*outcome);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "JOB_TIMEOUT");
  EXPECT_EQ(error->status(), 504);
  EXPECT_EQ(error->message(), "Fetching from Riot is taking unusually long. Try again in a moment.");
}

TEST_F(JobFixture, ADoneThatArrivesAfterTheDeadlineStillCounts) {
  auto outcome = run(client.waitForJob("j1", {}, 1000));
  time.advance(5000); // the poll was sent at 0 and answers late
  http.answer(200, R"({"status":"done"})");
  EXPECT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->error);
}

TEST_F(JobFixture, FailedJobsCarryTheirTextOrTheDefault) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"status":"failed","error":"Rate limited."})", "Rate limited."},
      {R"({"status":"failed"})", "Fetching data from Riot failed."},
      {R"({"status":"failed","error":""})", ""},
  };
  for (auto [body, message] : cases) {
    auto outcome = run(client.waitForJob("j1"));
    http.answer(200, body);
    auto error = failureAs<ServiceError>(*outcome);
    ASSERT_TRUE(error) << body;
    EXPECT_EQ(error->code(), "JOB_FAILED");
    EXPECT_EQ(error->status(), 500);
    EXPECT_EQ(error->message(), message);
  }
}

TEST_F(JobFixture, AFailedPollEndsTheWaitAtOnce) {
  auto outcome = run(client.waitForJob("j1"));
  http.answer(200, kRunning);
  time.fireNext();
  http.answer(500, R"({"error":{"code":"BOOM","message":"Down."}})");
  auto error = failureAs<ServiceError>(*outcome);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "BOOM");
  EXPECT_EQ(http.sent.size(), 2u);
  EXPECT_FALSE(time.hasTimers());
}

TEST_F(JobFixture, ASignalFiredDuringAPauseAbortsAtOnceAndSendsNothingMore) {
  CancellationSource source;
  auto outcome = run(client.waitForJob("j1", source.signal()));
  http.answer(200, kRunning);
  time.advance(700);
  source.fire();
  EXPECT_TRUE(failureAs<AbortError>(*outcome));
  EXPECT_EQ(time.nowMs(), 700);
  EXPECT_FALSE(time.hasTimers());
  time.advance(10000);
  EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(JobFixture, ASignalFiredDuringARequestDoesNotStopThePolling) {
  CancellationSource source;
  auto outcome = run(client.waitForJob("j1", source.signal()));
  source.fire(); // the first poll is in flight
  http.answer(200, kRunning);
  EXPECT_FALSE(outcome->done);
  EXPECT_EQ(time.nextDue(), 1500); // the pause runs its full time
  time.fireNext();
  http.answer(200, R"({"status":"done"})");
  EXPECT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->error);
}

TEST_F(JobFixture, APauseIgnoresASignalThatFiredBeforeItBegan) {
  CancellationSource source;
  source.fire();
  auto outcome = run(client.cancellableDelay(1500, source.signal()));
  time.advance(1499);
  EXPECT_FALSE(outcome->done);
  time.advance(1);
  EXPECT_TRUE(outcome->done);
  EXPECT_FALSE(outcome->error);
}

TEST(CancellationSignal, FiresOnceAndOnlyForEarlierSubscribers) {
  CancellationSource source;
  int early = 0, late = 0, dropped = 0;
  auto first = source.signal().subscribe([&] { ++early; });
  {
    auto gone = source.signal().subscribe([&] { ++dropped; });
  }
  source.fire();
  source.fire();
  auto after = source.signal().subscribe([&] { ++late; });
  source.fire();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(dropped, 0);
  EXPECT_TRUE(source.signal().fired());
  EXPECT_FALSE(CancellationSignal{}.fired());
}

struct FetchFixture : JobFixture {
  int queuedCalls = 0;
  std::shared_ptr<testing::Outcome<PlayerProfile>> start() {
    return run(client.fetchPlayer(
        "euw1", "Vorin", "KR1", [this] { ++queuedCalls; }, CancellationSignal{}));
  }
};

TEST_F(FetchFixture, FoundAtOnceNeverCallsOnQueued) {
  auto outcome = start();
  http.answer(200, R"({"puuid":"p1"})");
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(outcome->value->puuid, "p1");
  EXPECT_EQ(queuedCalls, 0);
}

TEST_F(FetchFixture, QueuedWaitsForTheJobThenLooksUpAgain) {
  auto outcome = start();
  http.answer(202, R"({"jobId":"j7"})");
  EXPECT_EQ(queuedCalls, 1);
  EXPECT_EQ(http.next().url, "https://stats.test/v1/jobs/j7");
  http.answer(200, kRunning);
  time.fireNext();
  http.answer(200, R"({"status":"done"})");
  EXPECT_EQ(http.next().url, "https://stats.test/v1/players/euw1/Vorin/KR1");
  http.answer(200, R"({"puuid":"p1"})");
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(queuedCalls, 1);
}

TEST_F(FetchFixture, QueuedTwiceIsNotReadyWithoutASecondWait) {
  auto outcome = start();
  http.answer(202, R"({"jobId":"j1"})");
  http.answer(200, R"({"status":"done"})");
  http.answer(202, R"({"jobId":"j2"})");
  auto error = failureAs<ServiceError>(*outcome);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "NOT_READY");
  EXPECT_EQ(error->status(), 503);
  EXPECT_EQ(error->message(), "The player is not ready yet. Try again in a moment.");
  EXPECT_EQ(http.sent.size(), 3u);
  EXPECT_EQ(queuedCalls, 1);
}

} // namespace
} // namespace quillmere
