// The service end to end on HTTP, with the Riot stand-in as Riot, on every
// store backend.

#include <gtest/gtest.h>

#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/StoreBackends.h"

namespace quillmere::service {
namespace {

using standin::Fault;
using testing::FakePlayer;
using testing::Reply;
using testing::RunningService;

constexpr const char* kKey = "RGAPI-flow-key";
const FakePlayer kVorin{"p-vorin", "Vorin", "EUW"};
const std::string kVorinPath = "/v1/players/euw1/Vorin/EUW";

template <typename Backend> class ServiceFlow : public ::testing::Test {
protected:
  ServiceFlow() { testing::seed(riot, kVorin); }
  void SetUp() override {
    if (!backend.available())
      GTEST_SKIP() << Backend::kName << " needs a server: run under scripts/with-postgres";
  }

  std::unique_ptr<RunningService> start(std::string key = kKey) {
    return std::make_unique<RunningService>(testing::settingsFor(backend.location(), riot, key));
  }

  // Looks the player up, waits for the job if one is queued, looks again.
  Reply lookUp(RunningService& service, const std::string& path) {
    Reply first = service.client().get(path);
    if (first.status != 202) return first;
    service.waitForJob(first.body.value("jobId", ""));
    return service.client().get(path);
  }

  Backend backend;
  standin::RiotStandIn riot{kKey};
};
TYPED_TEST_SUITE(ServiceFlow, testing::StoreBackends, testing::BackendName);

TYPED_TEST(ServiceFlow, AFirstLookupIsQueuedThenFound) {
  auto service = this->start();
  this->riot.injectFault("/lol/summoner", Fault::slow);
  const Reply queued = service->client().get(kVorinPath);
  ASSERT_EQ(queued.status, 202);
  const std::string jobId = queued.body.at("jobId");
  EXPECT_TRUE(testing::eventually(
      [&] { return service->client().get("/v1/jobs/" + jobId).body["status"] == "running"; }));
  const Reply ended = service->waitForJob(jobId);
  EXPECT_EQ(ended.body, (nlohmann::json{{"jobId", jobId}, {"status", "done"}}));

  const Reply found = service->client().get("/v1/players/euw1/vorin/euw");
  ASSERT_EQ(found.status, 200);
  const auto& profile = found.body;
  EXPECT_EQ(profile["puuid"], "p-vorin");
  EXPECT_EQ(profile["region"], "euw1");
  EXPECT_EQ(profile["gameName"], "Vorin") << "Riot's spelling, not the query's";
  EXPECT_EQ(profile["profileIconId"], 4568);
  EXPECT_EQ(profile["summonerLevel"], 312);
  EXPECT_TRUE(profile["lastFetched"].is_string());
  ASSERT_EQ(profile["ranks"].size(), 1u);
  EXPECT_EQ(profile["ranks"][0]["queueType"], "RANKED_SOLO_5x5");
  EXPECT_EQ(profile["ranks"][0]["lp"], 45);
  EXPECT_EQ(profile["ranks"][0]["history"].size(), 1u);

  const Reply matches = service->client().get("/v1/players/p-vorin/matches?limit=20");
  ASSERT_EQ(matches.status, 200);
  ASSERT_EQ(matches.body.size(), 3u);
  EXPECT_EQ(matches.body[0]["matchId"], testing::matchIdOf(kVorin, 3)) << "newest first";
  EXPECT_EQ(matches.body[0]["gameStart"], "2024-12-07T22:33:20.000Z");
  EXPECT_EQ(matches.body[0]["cs"], 201);
  EXPECT_EQ(matches.body[0]["items"], (nlohmann::json{3071, 0, 3047, 0, 0, 0, 3340}));
  EXPECT_EQ(service->client().get("/v1/players/p-vorin/matches?limit=2").body.size(), 2u);
}

TYPED_TEST(ServiceFlow, LookupsOfOnePlayerShareOneJob) {
  auto service = this->start();
  this->riot.injectFault("/riot/account", Fault::slow);
  const Reply first = service->client().get(kVorinPath);
  const Reply second = service->client().get("/v1/players/euw1/VORIN/euw");
  ASSERT_EQ(first.status, 202);
  ASSERT_EQ(second.status, 202);
  EXPECT_EQ(first.body["jobId"], second.body["jobId"]);
  service->waitForJob(first.body["jobId"]);
  EXPECT_EQ(this->riot.callsTo("/riot/account"), 1);
}

TYPED_TEST(ServiceFlow, AFloodFromOneClientDoesNotHoldUpAnother) {
  auto settings = testing::settingsFor(this->backend.location(), this->riot, kKey);
  settings.api.clientFetchesPerMinute = 8;
  RunningService service(settings);
  // Each made-up Riot ID keeps a worker for a second.
  this->riot.injectFault("by-riot-id/Flood", Fault::slow, 8);
  std::vector<std::string> flood;
  for (int i = 0; i < 12; ++i) {
    const Reply answer = service.client().get("/v1/players/euw1/Flood" + std::to_string(i) + "/EUW");
    if (answer.status == 202) {
      flood.push_back(answer.body["jobId"]);
    } else {
      EXPECT_EQ(answer.status, 429) << i;
      EXPECT_EQ(answer.body["error"]["code"], "TOO_MANY_REQUESTS") << i;
    }
  }
  EXPECT_EQ(flood.size(), 8u) << "the budget of one client";

  testing::ServiceClient other(service.port(), "127.0.0.2");
  const Reply ticket = other.get(kVorinPath);
  ASSERT_EQ(ticket.status, 202) << "another client's budget is its own";
  EXPECT_EQ(service.waitForJob(ticket.body["jobId"]).body["status"], "done");
  const auto waiting = std::count_if(flood.begin(), flood.end(), [&](const std::string& id) {
    const auto status = service.client().get("/v1/jobs/" + id).body.value("status", "");
    return status == "queued" || status == "running";
  });
  EXPECT_GE(waiting, 4) << "the other client's fetch went ahead of most of the flood";
  EXPECT_EQ(other.get(kVorinPath).status, 200);
}

TYPED_TEST(ServiceFlow, ARiotIdTypedInAnotherNormalisationFormFindsTheStoredPlayer) {
  testing::seed(this->riot, {"p-zoe", "Zo\u00EB", "EUW"});
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, "/v1/players/euw1/Zo%C3%AB/EUW").status, 200); // precomposed
  const auto asked = this->riot.calls().size();
  const Reply decomposed = service->client().get("/v1/players/euw1/Zoe%CC%88/euw");
  EXPECT_EQ(decomposed.status, 200);
  EXPECT_EQ(decomposed.body["puuid"], "p-zoe");
  EXPECT_EQ(this->riot.calls().size(), asked) << "found without a new fetch";
}

TYPED_TEST(ServiceFlow, ASpellingRiotAcceptedFindsThePlayerAgainWithoutAJob) {
  this->riot.alsoFindAccount("Vorin_", "EUW", kVorin.puuid); // a spelling the store's key does not meet
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, "/v1/players/euw1/Vorin_/EUW").status, 200);
  const auto asked = this->riot.calls().size();
  const Reply again = service->client().get("/v1/players/euw1/Vorin_/EUW");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body["gameName"], "Vorin");
  EXPECT_EQ(this->riot.calls().size(), asked) << "found without a new fetch";
}

TYPED_TEST(ServiceFlow, PlayersRiotDoesNotKnowAreNotFound) {
  auto service = this->start();
  // An account that has never played in Korea.
  for (const char* path : {"/v1/players/euw1/Nobody/EUW", "/v1/players/kr/Vorin/EUW"}) {
    const Reply answer = this->lookUp(*service, path);
    EXPECT_EQ(answer.status, 404) << path;
    EXPECT_EQ(answer.body["error"]["code"], "PLAYER_NOT_FOUND") << path;
  }
  const int asked = static_cast<int>(this->riot.calls().size());
  EXPECT_EQ(service->client().get("/v1/players/euw1/Nobody/EUW").status, 404);
  EXPECT_EQ(static_cast<int>(this->riot.calls().size()), asked) << "the answer is remembered";
}

TYPED_TEST(ServiceFlow, ARefreshGrowsTheHistoryAndFetchesOnlyNewMatches) {
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, kVorinPath).status, 200);
  EXPECT_EQ(this->riot.callsTo("/lol/match/v5/matches/EUW1_"), 3);

  FakePlayer moreGames = kVorin;
  moreGames.matches = 4;
  testing::seed(this->riot, moreGames, 67);
  const auto refresh = [&] {
    const Reply ticket = service->client().post("/v1/players/p-vorin/refresh");
    EXPECT_EQ(ticket.status, 202);
    return service->waitForJob(ticket.body.value("jobId", "")).body;
  };
  EXPECT_EQ(refresh()["status"], "done");
  EXPECT_EQ(refresh()["status"], "done"); // nothing moved this time

  const Reply profile = service->client().get(kVorinPath);
  const auto& history = profile.body["ranks"][0]["history"];
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["lp"], 45);
  EXPECT_EQ(history[1]["lp"], 67);
  EXPECT_LT(history[0]["recordedAt"].get<std::string>(), history[1]["recordedAt"].get<std::string>());
  EXPECT_EQ(service->client().get("/v1/players/p-vorin/matches").body.size(), 4u);
  EXPECT_EQ(this->riot.callsTo("/lol/match/v5/matches/EUW1_"), 4) << "stored matches are not fetched again";
}

// One account played on two servers: lookups alternating between them
// each find their own server's standings and LP history, and an Update
// after a lookup moves only that server's.
TYPED_TEST(ServiceFlow, AnAccountOnTwoServersKeepsEachServersStandingsAndHistory) {
  const auto standOn = [&](const std::string& platform, std::string tier, std::string rank, int lp) {
    this->riot.putLeagueEntries(platform, kVorin.puuid,
                                nlohmann::json::array({testing::leagueEntry(
                                    "RANKED_SOLO_5x5", std::move(tier), std::move(rank), lp)}));
  };
  this->riot.putSummoner("eun1", {{"id", "s-east"},
                                  {"puuid", kVorin.puuid},
                                  {"profileIconId", 29},
                                  {"revisionDate", 1733601865000},
                                  {"summonerLevel", 57}});
  standOn("euw1", "GOLD", "II", 50);
  standOn("eun1", "IRON", "III", 3);
  const std::string east = "/v1/players/eun1/Vorin/EUW";
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, kVorinPath).status, 200);
  ASSERT_EQ(this->lookUp(*service, east).status, 200);
  const auto asked = this->riot.calls().size();

  // Solo/Duo as a server's profile shows it: the standing, then its history.
  using Points = std::vector<std::pair<std::string, int>>;
  const auto solo = [&](const Reply& profile) {
    const auto& rank = profile.body["ranks"][0];
    Points points{{rank.value("tier", ""), rank.value("lp", -1)}};
    for (const auto& point : rank["history"])
      points.emplace_back(point.value("tier", ""), point.value("lp", -1));
    return points;
  };
  for (int round = 0; round < 2; ++round) {
    const Reply west = service->client().get(kVorinPath);
    ASSERT_EQ(west.status, 200) << "stored: no fetch, round " << round;
    EXPECT_EQ(west.body["region"], "euw1");
    EXPECT_EQ(west.body["summonerLevel"], 312);
    EXPECT_EQ(solo(west), (Points{{"GOLD", 50}, {"GOLD", 50}}));
    const Reply eastern = service->client().get(east);
    ASSERT_EQ(eastern.status, 200) << "stored: no fetch, round " << round;
    EXPECT_EQ(eastern.body["region"], "eun1");
    EXPECT_EQ(eastern.body["summonerLevel"], 57);
    EXPECT_EQ(eastern.body["puuid"], kVorin.puuid);
    EXPECT_EQ(solo(eastern), (Points{{"IRON", 3}, {"IRON", 3}}));
  }
  EXPECT_EQ(this->riot.calls().size(), asked) << "each server's player stayed stored";

  // The Update asked after a server's lookup fetches that server's standings.
  standOn("euw1", "GOLD", "II", 75);
  standOn("eun1", "IRON", "III", 20);
  const auto update = [&] {
    const Reply ticket = service->client().post("/v1/players/p-vorin/refresh");
    EXPECT_EQ(ticket.status, 202);
    return service->waitForJob(ticket.body.value("jobId", "")).body.value("status", "");
  };
  EXPECT_EQ(update(), "done");
  EXPECT_EQ(solo(service->client().get(east)), (Points{{"IRON", 20}, {"IRON", 3}, {"IRON", 20}}));
  EXPECT_EQ(solo(service->client().get(kVorinPath)), (Points{{"GOLD", 50}, {"GOLD", 50}}));
  EXPECT_EQ(update(), "done");
  EXPECT_EQ(solo(service->client().get(kVorinPath)), (Points{{"GOLD", 75}, {"GOLD", 50}, {"GOLD", 75}}));
  EXPECT_EQ(solo(service->client().get(east)), (Points{{"IRON", 20}, {"IRON", 3}, {"IRON", 20}}));
}

TYPED_TEST(ServiceFlow, CallsThatDoNotWaitOnEachOtherGoOutTogether) {
  FakePlayer busy{"p-busy", "Busy", "EUW"};
  busy.matches = 8;
  testing::seed(this->riot, busy);
  // Long enough that calls taken together are still on their way together.
  this->riot.setRoundTrip(std::chrono::milliseconds(300));
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, "/v1/players/euw1/Busy/EUW").status, 200);
  EXPECT_GE(this->riot.mostInFlight(), 4) << "the match details side by side";
  EXPECT_EQ(this->riot.calls().size(), 12u);

  // A refresh knows the puuid: the account goes out beside the rest.
  busy.matches = 9;
  testing::seed(this->riot, busy);
  const auto firstCallOfRefresh = this->riot.calls().size();
  this->riot.resetMostInFlight();
  const Reply ticket = service->client().post("/v1/players/p-busy/refresh");
  EXPECT_EQ(service->waitForJob(ticket.body.value("jobId", "")).body["status"], "done");
  const auto calls = this->riot.calls();
  ASSERT_EQ(calls.size() - firstCallOfRefresh, 5u) << "only the new match";
  EXPECT_EQ(this->riot.mostInFlight(), 4) << "account, summoner, league entries and match ids";
  EXPECT_EQ(this->riot.tooManyAnswers(), 0);
}

TYPED_TEST(ServiceFlow, LookupsThatMeetAQueuedRefreshOfTheirPlayerDoNotWaitForIt) {
  auto settings = testing::settingsFor(this->backend.location(), this->riot, kKey);
  settings.workers.workers = 2;
  RunningService service(settings);
  ASSERT_EQ(this->lookUp(service, kVorinPath).status, 200);
  this->riot.alsoFindAccount("Alt1", "EUW", "p-vorin");
  this->riot.alsoFindAccount("Alt2", "EUW", "p-vorin");
  // Both workers take a lookup; the refresh queued meanwhile waits for one of them.
  this->riot.injectFault("by-riot-id/Alt", Fault::slow, 2);
  const std::string first = service.client().get("/v1/players/euw1/Alt1/EUW").body.value("jobId", "");
  const std::string second = service.client().get("/v1/players/euw1/Alt2/EUW").body.value("jobId", "");
  ASSERT_TRUE(testing::eventually([&] { return this->riot.callsTo("by-riot-id/Alt") == 2; }));
  const Reply refresh = service.client().post("/v1/players/p-vorin/refresh");
  ASSERT_EQ(refresh.status, 202);
  for (const std::string& job : {first, second, refresh.body.value("jobId", std::string())})
    EXPECT_EQ(service.waitForJob(job).body["status"], "done") << job;
}

TYPED_TEST(ServiceFlow, ANewPlayerTheKeysBudgetCannotServeInTimeIsRefusedAtOnce) {
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, kVorinPath).status, 200);
  const auto callsBefore = this->riot.calls().size();
  // Four players' calls a moment ago: the two minutes' hundred are spent.
  auto other = this->backend.open();
  const std::vector<BudgetBucket> europe{{"europe", {{100, 120}}}};
  const TimeMs now = SystemClock().now();
  for (int i = 0; i < 100; ++i)
    if (!other->takeRiotBudget(europe, now).granted) break;

  FakePlayer late{"p-late", "Late", "EUW"};
  testing::seed(this->riot, late);
  const Reply refused = service->client().get("/v1/players/euw1/Late/EUW");
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.body["error"]["code"], "RIOT_RATE_LIMITED");
  const std::string message = refused.body["error"].value("message", "");
  EXPECT_NE(message.find("rate limit"), std::string::npos) << message;
  EXPECT_NE(message.find("about 12"), std::string::npos) << "about two minutes: " << message;
  EXPECT_EQ(this->riot.calls().size(), callsBefore) << "Riot is not asked";
  EXPECT_EQ(service->client().get("/v1/players/euw1/Late/EUW").status, 503) << "and nothing was queued";
  EXPECT_EQ(service->client().get(kVorinPath).status, 200) << "a stored player is still served";
}

TYPED_TEST(ServiceFlow, ALookupWhoseJobEndsSoonIsHeldForThePlayer) {
  auto settings = testing::settingsFor(this->backend.location(), this->riot, kKey);
  settings.api.lookupHoldMs = 1400;
  RunningService service(settings);
  const Reply found = service.client().get(kVorinPath);
  EXPECT_EQ(found.status, 200) << "no job to poll";
  EXPECT_EQ(found.body["puuid"], "p-vorin");
  EXPECT_EQ(service.client().get("/v1/players/euw1/Nobody/EUW").status, 404) << "Riot's answer, held too";

  // A Riot slower than the bound: the job, as before.
  testing::seed(this->riot, {"p-slow", "Slow", "EUW"});
  this->riot.injectFault("by-riot-id/Slow", Fault::slow);
  this->riot.injectFault("by-puuid/p-slow/ids", Fault::slow);
  const auto asked = std::chrono::steady_clock::now();
  const Reply ticket = service.client().get("/v1/players/euw1/Slow/EUW");
  EXPECT_EQ(ticket.status, 202);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5)) << "bounded";
  EXPECT_EQ(service.waitForJob(ticket.body.value("jobId", "")).body["status"], "done");
}

TYPED_TEST(ServiceFlow, BadAnswersFromRiotFailTheJobWithAShortText) {
  constexpr std::string_view kUnreadable = "Riot sent data the service could not read.";
  // Each fault as many times as one job meets it (a server error through all four attempts),
  // so none is left over to fail the next case first.
  const std::tuple<const char*, Fault, int, std::string_view> faults[] = {
      {"/lol/summoner", Fault::htmlPage, 1, kUnreadable},
      {"/lol/match/v5/matches/EUW1_", Fault::truncated, 1, kUnreadable},
      {"/lol/league", Fault::serverError, 4, "Riot is not answering. Try again later."},
  };
  auto service = this->start();
  for (const auto& [path, fault, times, text] : faults) {
    this->riot.injectFault(path, fault, times);
    const Reply queued = service->client().get(kVorinPath);
    ASSERT_EQ(queued.status, 202) << path;
    const Reply ended = service->waitForJob(queued.body["jobId"]);
    EXPECT_EQ(ended.body["status"], "failed") << path;
    EXPECT_EQ(ended.body.value("error", ""), text) << path;
  }
  EXPECT_EQ(service->client().get("/health").status, 200);
}

// The stand-in's refusal quotes the key it was sent.
TYPED_TEST(ServiceFlow, ARefusedKeyFailsTheJobAndIsNeverShown) {
  ::testing::internal::CaptureStderr();
  {
    auto service = this->start("RGAPI-revoked-key");
    const Reply queued = service->client().get(kVorinPath);
    const Reply ended = service->waitForJob(queued.body["jobId"]);
    EXPECT_EQ(ended.body["status"], "failed");
    EXPECT_EQ(ended.body.value("error", ""), "Riot refused the service's API key.");
    EXPECT_EQ(ended.body.dump().find("RGAPI"), std::string::npos);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("failed: Riot refused the service's API key."), std::string::npos) << log;
  EXPECT_EQ(log.find("revoked-key"), std::string::npos) << log;
}

TYPED_TEST(ServiceFlow, AJobSurvivesARestart) {
  std::string jobId;
  {
    auto service = this->start();
    this->riot.injectFault("/lol/summoner", Fault::slow);
    jobId = service->client().get(kVorinPath).body["jobId"];
    ASSERT_TRUE(testing::eventually([&] { return this->riot.callsTo("/lol/summoner") == 1; }));
    service->stop(); // mid-job: the job goes back to the queue
  }
  auto restarted = this->start();
  EXPECT_EQ(restarted->waitForJob(jobId).body["status"], "done");
  EXPECT_EQ(restarted->client().get(kVorinPath).status, 200);
}

TYPED_TEST(ServiceFlow, AJobLeftByACrashedWorkerIsTakenUpAgain) {
  const auto store = this->backend.open();
  const auto jobId = store->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 0).jobId;
  const TimeMs now = SystemClock().now();
  ASSERT_TRUE(store->claimJob("crashed-instance/0", now, now + 300));

  auto service = this->start();
  EXPECT_EQ(service->waitForJob(std::to_string(jobId)).body["status"], "done");
  EXPECT_EQ(store->findJob(jobId)->attempts, 2);
}

TYPED_TEST(ServiceFlow, AJobThatKeepsCrashingIsGivenUp) {
  const auto store = this->backend.open();
  const auto jobId = store->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 0).jobId;
  const TimeMs now = SystemClock().now();
  for (int crash = 0; crash < 3; ++crash)
    ASSERT_TRUE(store->claimJob("crashed/" + std::to_string(crash), now, now - 1));

  auto service = this->start();
  const Reply ended = service->waitForJob(std::to_string(jobId));
  EXPECT_EQ(ended.body["status"], "failed");
  EXPECT_EQ(ended.body["error"], "Fetching this player was interrupted too often.");
  EXPECT_EQ(this->riot.calls().size(), 0u);
}

TYPED_TEST(ServiceFlow, ABurstOfLookupsStaysInsideRiotsLimits) {
  standin::RiotStandIn limited{kKey, {{{8, 1}, {30, 10}}, {{"match", {{5, 1}}}}}};
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    const FakePlayer player{"p-" + std::to_string(i), "Player" + std::to_string(i), "EUW"};
    testing::seed(limited, player);
    paths.push_back("/v1/players/euw1/" + player.gameName + "/EUW");
  }
  auto settings = testing::settingsFor(this->backend.location(), limited, kKey);
  settings.workers.workers = 4;
  RunningService service(settings);

  std::vector<std::string> jobs;
  for (const auto& path : paths) jobs.push_back(service.client().get(path).body.value("jobId", ""));
  for (const auto& job : jobs) EXPECT_EQ(service.waitForJob(job).body["status"], "done");
  for (const auto& path : paths) EXPECT_EQ(service.client().get(path).status, 200) << path;
  EXPECT_EQ(limited.callsTo("/lol/match/v5/matches/EUW1_"), 15);
  EXPECT_LE(limited.tooManyAnswers(), 1) << "at most the one that taught the limits";
}

TYPED_TEST(ServiceFlow, HostilePathsGetClientErrors) {
  auto service = this->start();
  ASSERT_EQ(this->lookUp(*service, kVorinPath).status, 200);
  const std::size_t callsOfTheLookup = this->riot.calls().size();
  const std::pair<const char*, std::string_view> cases[] = {
      {"/v1/players/euw1/a%2Fb/EUW", "BAD_PATH"},
      {"/v1/players/euw1/%2E%2E/EUW", "BAD_PATH"},
      {"/v1/players/euw1/Vorin/%FF%FE", "BAD_PATH"},
      {"/v1/players/euw1/Vor%C0%AFin/EUW", "BAD_PATH"},
      {"/v1/players/euw1/a%00b/EUW", "BAD_PATH"},
      {"/v1/players/euw1/Vorin/EU%G1", "BAD_PATH"},
      {"/v1/players/euw1/ABCDEFGHIJKLMNOPQ/EUW", "INVALID_RIOT_ID"},
      {"/v1/players/euw1/Vorin/EUWEST", "INVALID_RIOT_ID"},
      {"/v1/players/euw1/Vorin/", "INVALID_RIOT_ID"},
      {"/v1/players/euw1/Vor%23in/EUW", "INVALID_RIOT_ID"},
      {"/v1/players/xx9/Vorin/EUW", "INVALID_REGION"},
      {"/v1/players/EUW1/Vorin/EUW", "INVALID_REGION"},
      {"/v1/players/p%20vorin/matches", "INVALID_PUUID"},
      {"/v1/players/p-vorin/matches?limit=0", "INVALID_LIMIT"},
      {"/v1/players/p-vorin/matches?limit=1e3", "INVALID_LIMIT"},
      {"/v1/players/p-vorin/matches?limit=101", "INVALID_LIMIT"},
      {"/v1/players/p-unknown/matches", "PLAYER_NOT_FOUND"},
      {"/v1/jobs/12abc", "INVALID_JOB_ID"},
      {"/v1/jobs/99999999999999999999", "INVALID_JOB_ID"},
      {"/v1/jobs/424242", "JOB_NOT_FOUND"},
      {"/v1/players/euw1/Vorin/EUW/extra", "NOT_FOUND"},
      {"/v2/jobs/1", "NOT_FOUND"},
      {"/v1/players/p-vorin/refresh", "METHOD_NOT_ALLOWED"},
  };
  for (const auto& [path, code] : cases) {
    const Reply answer = service->client().get(path);
    EXPECT_GE(answer.status, 400) << path;
    EXPECT_LT(answer.status, 500) << path;
    EXPECT_EQ(answer.body["error"]["code"], code) << path;
  }
  const Reply postUnknown = service->client().post("/v1/players/p-unknown/refresh");
  EXPECT_EQ(postUnknown.status, 404);
  EXPECT_EQ(postUnknown.body["error"]["code"], "PLAYER_NOT_FOUND");
  EXPECT_EQ(this->riot.calls().size(), callsOfTheLookup) << "no hostile path reached Riot";
}

} // namespace
} // namespace quillmere::service
