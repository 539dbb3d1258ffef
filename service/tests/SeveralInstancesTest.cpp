// Several service instances on one database, with the Riot stand-in as
// Riot: each job runs once, duplicate lookups make one fetch, the instances
// stay together inside Riot's limits, and an instance that dies or is
// stopped leaves its job to another.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>

#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/ServiceProcess.h"
#include "support/StoreBackends.h"

namespace quillmere::service {
namespace {

using standin::Fault;
using testing::FakePlayer;
using testing::Reply;
using testing::RunningService;

constexpr const char* kKey = "RGAPI-several-instances";

std::vector<FakePlayer> players(int count, int matches) {
  std::vector<FakePlayer> made;
  for (int i = 0; i < count; ++i) {
    FakePlayer player{"p-" + std::to_string(i), "Player" + std::to_string(i), "EUW"};
    player.matches = matches;
    made.push_back(player);
  }
  return made;
}

std::string lookupPath(const FakePlayer& player) {
  return "/v1/players/euw1/" + player.gameName + "/" + player.tagLine;
}

template <typename Backend> class SeveralInstances : public testing::StoreTest<Backend> {
protected:
  std::unique_ptr<RunningService> start(const std::string& instance, standin::RiotStandIn& riot) {
    auto settings = testing::settingsFor(this->backend.location(), riot, kKey);
    settings.workers.instance = instance; // in one process, the default name would be shared
    return std::make_unique<RunningService>(std::move(settings));
  }

  // Every player looked up at both instances at the same moment; waits
  // until each profile is there.
  void lookUpEverywhere(const std::vector<FakePlayer>& world, RunningService& a, RunningService& b) {
    std::vector<std::jthread> lookups;
    std::mutex mutex;
    std::map<std::string, std::set<std::string>> jobsByPlayer;
    for (const auto& player : world) {
      for (RunningService* instance : {&a, &b}) {
        lookups.emplace_back([&, instance] {
          testing::ServiceClient client(instance->port());
          const Reply answer = client.get(lookupPath(player));
          const std::scoped_lock lock(mutex);
          if (answer.status == 202) jobsByPlayer[player.puuid].insert(answer.body.value("jobId", ""));
        });
      }
    }
    lookups.clear();
    for (const auto& [puuid, jobs] : jobsByPlayer) EXPECT_EQ(jobs.size(), 1u) << puuid << " got two jobs";
    for (const auto& player : world)
      EXPECT_TRUE(testing::eventually([&] { return b.client().get(lookupPath(player)).status == 200; }))
          << player.gameName;
  }

  void expectEachFetchedOnce(const standin::RiotStandIn& riot, const std::vector<FakePlayer>& world) {
    EXPECT_EQ(riot.callsTo("/riot/account"), static_cast<int>(world.size()));
    for (const auto& player : world)
      for (int i = 1; i <= player.matches; ++i)
        EXPECT_EQ(riot.callsTo("/matches/" + testing::matchIdOf(player, i)), 1)
            << testing::matchIdOf(player, i);
  }
};
TYPED_TEST_SUITE(SeveralInstances, testing::StoreBackends, testing::BackendName);

TYPED_TEST(SeveralInstances, EachLookupIsOneJobAndOneFetch) {
  standin::RiotStandIn riot(kKey);
  const auto world = players(6, 2);
  for (const auto& player : world) testing::seed(riot, player);
  auto a = this->start("a", riot);
  auto b = this->start("b", riot);
  this->lookUpEverywhere(world, *a, *b);
  this->expectEachFetchedOnce(riot, world);
}

TYPED_TEST(SeveralInstances, TwoInstancesStayInsideOneRiotBudget) {
  // SQLite serves one instance: the budget's calls are stamped before its
  // busy wait for the file's write lock, which under contention outlasts
  // the window margin.
  if constexpr (std::is_same_v<TypeParam, testing::SqliteBackend>)
    GTEST_SKIP() << "several instances share a budget on PostgreSQL";
  // A development key's application limits, and a tight method limit that
  // the instances only learn from Riot's answers.
  standin::Limits limits;
  limits.app = {{20, 1}, {100, 120}};
  limits.methods["match"] = {{6, 2}};
  standin::RiotStandIn riot(kKey, limits);
  const auto world = players(4, 4);
  for (const auto& player : world) testing::seed(riot, player);
  auto a = this->start("a", riot);
  auto b = this->start("b", riot);
  this->lookUpEverywhere(world, *a, *b);
  EXPECT_EQ(riot.tooManyAnswers(), 0);
  for (const auto& call : riot.calls())
    if (call.status == 429) ADD_FAILURE() << "429 for " << call.host << " " << call.path;
  this->expectEachFetchedOnce(riot, world);

  const Reply health = a->client().get("/health");
  ASSERT_EQ(health.status, 200);
  EXPECT_EQ(health.body["database"], "ok");
  const auto& budget = health.body["riotBudget"];
  const auto match = std::find_if(budget.begin(), budget.end(),
                                  [](auto& bucket) { return bucket["bucket"] == "europe match-v5.by-id"; });
  ASSERT_NE(match, budget.end()) << health.body.dump();
  EXPECT_EQ((*match)["windows"][0]["limit"], 6);
  EXPECT_LE((*match)["windows"][0]["used"].template get<int>(), 6);
}

class Instance {
public:
  Instance(const std::string& database, const standin::RiotStandIn& riot, const testing::TempDir& dir)
      : keyFile_((dir.path / "key").string()), log_((dir.path / "service.log").string()) {
    std::ofstream(keyFile_) << kKey;
    process_.emplace(std::vector<std::string>{"--db", database, "--port", "0", "--riot-base-url",
                                              riot.baseUrl(), "--riot-key-file", keyFile_, "--workers", "1",
                                              "--lease-seconds", "2"},
                     log_);
  }
  testing::ServiceProcess& process() { return *process_; }
  [[nodiscard]] std::string log() const {
    std::ifstream file(log_);
    return {std::istreambuf_iterator<char>(file), {}};
  }

private:
  std::string keyFile_;
  std::string log_;
  std::optional<testing::ServiceProcess> process_;
};

TYPED_TEST(SeveralInstances, AKilledInstanceLeavesItsJobToAnotherAfterTheLease) {
  standin::RiotStandIn riot(kKey);
  const FakePlayer vorin{"p-vorin", "Vorin", "EUW"};
  testing::seed(riot, vorin);
  riot.injectFault("/lol/summoner", Fault::slow, 10);
  testing::TempDir dir;
  Instance doomed(this->backend.location(), riot, dir);
  ASSERT_TRUE(doomed.process().started());

  const auto jobId = this->connection->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 0).jobId;
  ASSERT_TRUE(testing::eventually([&] { return riot.callsTo("/lol/summoner") == 1; })) << doomed.log();
  doomed.process().signal(SIGKILL); // mid-job, its lease still running
  EXPECT_EQ(doomed.process().wait(), -SIGKILL);

  auto survivor = this->start("survivor", riot);
  EXPECT_EQ(survivor->waitForJob(std::to_string(jobId)).body["status"], "done");
  const auto job = this->connection->findJob(jobId);
  EXPECT_EQ(job->attempts, 2) << "taken up once more, after the lease";
  EXPECT_EQ(this->connection->recentMatches("p-vorin", 20).size(), 3u);
  // The killed instance never reached the matches: each is fetched once.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(riot.callsTo("/matches/" + testing::matchIdOf(vorin, i)), 1);
}

TYPED_TEST(SeveralInstances, AStoppedInstanceHandsItsJobBackAtOnce) {
  standin::RiotStandIn riot(kKey);
  const FakePlayer vorin{"p-vorin", "Vorin", "EUW"};
  testing::seed(riot, vorin);
  riot.injectFault("/lol/summoner", Fault::stalled); // an answer a minute late
  testing::TempDir dir;
  Instance stopping(this->backend.location(), riot, dir);

  const auto jobId = this->connection->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 0).jobId;
  ASSERT_TRUE(testing::eventually([&] { return riot.callsTo("/lol/summoner") == 1; })) << stopping.log();
  const auto stoppedAt = std::chrono::steady_clock::now();
  stopping.process().signal(SIGTERM);
  EXPECT_EQ(stopping.process().wait(), 0) << stopping.log();
  EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(8))
      << "the stop waited for Riot's answer";
  const auto job = this->connection->findJob(jobId);
  EXPECT_EQ(job->state, JobState::queued) << "handed back, not left to its lease";
  EXPECT_EQ(job->attempts, 0);

  const std::string log = stopping.log();
  EXPECT_EQ(log.find(kKey), std::string::npos);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(nlohmann::json::accept(line)) << "not one JSON object: " << line;
  EXPECT_NE(log.find("\"stopping\""), std::string::npos) << log;
}

} // namespace
} // namespace quillmere::service
