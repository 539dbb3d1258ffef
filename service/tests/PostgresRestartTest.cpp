// The database restarts under a running store: operations fail cleanly while
// it is down and work again on the same store object once it is back.
// Restarting the shared test cluster, this runs alone (RUN_SERIAL).

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/PostgresBackend.h"
#include "support/RiotWorld.h"
#include "support/RunningService.h"

namespace quillmere::service {
namespace {

// The -w flag makes pg_ctl wait until the server has stopped or started, so the next statement
// meets the new state. The function returns void because ASSERT macros need that.
void pgctl(const std::string& action) {
  const char* command = std::getenv("QUILLMERE_TEST_PGCTL");
  ASSERT_TRUE(command);
  ASSERT_EQ(std::system((std::string(command) + " -w " + action + " >/dev/null").c_str()), 0) << action;
}

TEST(PostgresRestart, OperationsFailCleanlyAndRecoverOnTheSameStore) {
  testing::PostgresBackend database;
  if (!database.available()) GTEST_SKIP() << "run under scripts/with-postgres";
  auto store = database.open();
  const auto id = store->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 1000).jobId;
  {
    // Several pooled connections, all of which the restart breaks.
    std::vector<std::jthread> users;
    // The threads are joined at the end of this block, so no lookup is under way when the server
    // stops.
    for (int i = 0; i < 4; ++i) users.emplace_back([&] { (void)store->findJob(id); });
  }

  pgctl("stop -m fast");
  // A health check, a claim and an insert must all report the outage as StoreUnavailable, not as
  // an exception of the database library.
  EXPECT_THROW(store->checkHealth(), StoreUnavailable);
  EXPECT_THROW((void)store->claimJob("w1", 2000, 30000), StoreUnavailable);
  EXPECT_THROW((void)store->enqueueJob(JobRequest::lookup("kr", {"Hide", "KR1"}), 2000), StoreUnavailable);

  pgctl("start");
  store->checkHealth();
  std::vector<std::jthread> users;
  std::atomic<int> found = 0;
  // Four lookups at once again, so that more than one of the broken connections can come into use.
  for (int i = 0; i < 4; ++i)
    users.emplace_back([&] {
      if (store->findJob(id)) ++found;
    });
  users.clear();
  EXPECT_EQ(found, 4) << "every broken connection was replaced";
  // The claim at 2000 failed during the outage and must not have taken the job, so it is still
  // free at 3000.
  const auto claimed = store->claimJob("w1", 3000, 30000);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->id, id) << "the job queued before the restart is still there";
}

TEST(PostgresRestart, TheServiceAnswersUnavailableMeanwhileAndRecoversByItself) {
  testing::PostgresBackend database;
  if (!database.available()) GTEST_SKIP() << "run under scripts/with-postgres";
  standin::RiotStandIn riot("RGAPI-restart");
  testing::seed(riot, {"p-vorin", "Vorin", "EUW"});
  // Not looked up until after the restart, so nothing about this player is stored by then.
  testing::seed(riot, {"p-hide", "Hide", "EUW"});
  testing::RunningService service(testing::settingsFor(database.uri(), riot, "RGAPI-restart"));
  const std::string vorin = "/v1/players/euw1/Vorin/EUW";
  // The first lookup queues a job and later ones repeat until its result is stored.
  ASSERT_TRUE(testing::eventually([&] { return service.client().get(vorin).status == 200; }));

  pgctl("stop -m fast");
  // Even a stored player cannot be answered now, as the answer is read from the database.
  const auto away = service.client().get(vorin);
  EXPECT_EQ(away.status, 503);
  EXPECT_EQ(away.body["error"]["code"], "SERVICE_UNAVAILABLE");
  const auto health = service.client().get("/health");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(health.body["database"], "unavailable");

  pgctl("start");
  EXPECT_TRUE(testing::eventually([&] { return service.client().get(vorin).status == 200; }));
  EXPECT_EQ(service.client().get("/health").status, 200);
  const std::string hide = "/v1/players/euw1/Hide/EUW";
  // The lookup of Vorin needs only a read, but this one succeeds only if a worker claims and
  // finishes a new job.
  EXPECT_TRUE(testing::eventually([&] { return service.client().get(hide).status == 200; }))
      << "the workers take jobs again";
}

} // namespace
} // namespace quillmere::service
