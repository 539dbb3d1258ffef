// A PostgreSQL host that stops answering, without closing or refusing
// anything: the service answers 503 within its bound meanwhile and carries
// on by itself once the database answers again.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "support/PostgresBackend.h"
#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/StallingProxy.h"

namespace quillmere::service {
namespace {

// The value of one query parameter of a URI.
std::string parameter(const std::string& uri, const std::string& name) {
  const auto start = uri.find(name + "=");
  if (start == std::string::npos) return "";
  const auto from = start + name.size() + 1;
  return uri.substr(from, uri.find('&', from) - from);
}

std::string databaseName(const std::string& uri) {
  const auto path = uri.find('/', uri.find("://") + 3) + 1;
  return uri.substr(path, uri.find('?') - path);
}

TEST(DatabaseHang, RequestsEndIn503WithinTheBoundThenTheServiceCarriesOn) {
  testing::PostgresBackend database;
  if (!database.available()) GTEST_SKIP() << "run under scripts/with-postgres";
  const std::string socketDir = parameter(database.uri(), "host");
  ASSERT_FALSE(socketDir.empty());
  testing::StallingProxy proxy(socketDir + "/.s.PGSQL.5432");
  ASSERT_GT(proxy.port(), 0);

  standin::RiotStandIn riot("RGAPI-hang");
  testing::seed(riot, {"p-vorin", "Vorin", "EUW"});
  auto settings = testing::settingsFor("postgresql://127.0.0.1:" + std::to_string(proxy.port()) + "/" +
                                           databaseName(database.uri()) + "?user=quillmere",
                                       riot, "RGAPI-hang");
  settings.databaseTimeoutMs = 1000;
  // Requests wait on the database on the front end's threads: one each, so
  // that none queues behind another's wait.
  settings.http.threads = 12;
  testing::RunningService service(settings);
  const std::string path = "/v1/players/euw1/Vorin/EUW";
  const auto ticket = service.client().get(path);
  ASSERT_EQ(ticket.status, 202);
  ASSERT_EQ(service.waitForJob(ticket.body.value("jobId", "")).body["status"], "done");

  proxy.stall();
  // Connecting waits at least libpq's 2 s; an operation or a free connection 1 s.
  constexpr auto kBound = std::chrono::seconds(6);
  std::vector<std::future<std::pair<int, std::chrono::steady_clock::duration>>> answers;
  for (int i = 0; i < 12; ++i) {
    answers.push_back(std::async(std::launch::async, [&, i] {
      testing::ServiceClient client(service.port());
      const auto start = std::chrono::steady_clock::now();
      const int status = client.get(i % 4 == 0 ? "/health" : path).status;
      return std::pair{status, std::chrono::steady_clock::now() - start};
    }));
  }
  for (auto& answer : answers) {
    const auto [status, took] = answer.get();
    EXPECT_EQ(status, 503);
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }

  proxy.resume();
  EXPECT_TRUE(testing::eventually([&] { return service.client().get("/health").status == 200; }));
  EXPECT_EQ(service.client().get(path).status, 200);
}

} // namespace
} // namespace quillmere::service
