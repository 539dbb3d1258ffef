// The storage interface's promises, checked on every backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "app/PurgeLimits.h"
#include "model/Clock.h"
#include "store/PlayerQueries.h"
#include "support/StoreBackends.h"

namespace quillmere::service {
namespace {

using testing::StoreBackends;

template <typename Backend> class StoreBehaviour : public testing::StoreTest<Backend> {};
TYPED_TEST_SUITE(StoreBehaviour, StoreBackends, testing::BackendName);

const JobRequest kLookup = JobRequest::lookup("euw1", {"Vorin", "EUW"});

PlayerSnapshot snapshot(std::vector<Standing> standings = {}) {
  return {"puuid-1", "euw1", {"Vorin", "EUW"}, 4568, 312, std::move(standings)};
}

Standing solo(std::string tier, std::string rank, std::int64_t lp) {
  return {std::string(kSoloQueue), std::move(tier), std::move(rank), lp, 10, 8};
}

MatchSummary line(std::string matchId, std::string puuid, TimeMs gameStart) {
  MatchSummary l;
  l.matchId = std::move(matchId);
  l.puuid = std::move(puuid);
  l.championName = "Ahri";
  l.win = true;
  l.kills = 7;
  l.deaths = 2;
  l.assists = 9;
  l.cs = 201;
  l.durationS = 1834;
  l.queueId = 420;
  l.gameStart = gameStart;
  l.items = {3089, 0, 3020, 0, 0, 0, 3340};
  return l;
}

TYPED_TEST(StoreBehaviour, APendingJobIsReusedUntilItEnds) {
  auto& store = *this->connection;
  const auto first = store.enqueueJob(kLookup, 1000);
  EXPECT_TRUE(first.created);
  const auto sameCaseless = store.enqueueJob(JobRequest::lookup("euw1", {"vorin", "euw"}), 1001);
  const auto unicodeCase = store.enqueueJob(JobRequest::lookup("kr", {"ZOË", "KR1"}), 1001);
  EXPECT_EQ(store.enqueueJob(JobRequest::lookup("kr", {"zoë", "kr1"}), 1001).jobId, unicodeCase.jobId);
  EXPECT_FALSE(sameCaseless.created);
  EXPECT_EQ(sameCaseless.jobId, first.jobId);
  EXPECT_TRUE(store.enqueueJob(JobRequest::lookup("na1", {"Vorin", "EUW"}), 1002).created);

  const auto claimed = store.claimJob("w1", 2000, 32000);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->id, first.jobId);
  EXPECT_EQ(store.enqueueJob(kLookup, 2001).jobId, first.jobId) << "a running job is still pending";

  ASSERT_TRUE(store.finishJob(first.jobId, "w1", JobState::done, "", 3000));
  EXPECT_EQ(store.enqueueJob(kLookup, 2500).jobId, first.jobId) << "asked before it ended: already answered";
  const auto again = store.enqueueJob(kLookup, 4000);
  EXPECT_TRUE(again.created);
  EXPECT_NE(again.jobId, first.jobId);
}

TYPED_TEST(StoreBehaviour, JobsMoveThroughTheirStates) {
  auto& store = *this->connection;
  const auto a = store.enqueueJob(kLookup, 1000).jobId;
  const auto b = store.enqueueJob(JobRequest::refresh("kr", "puuid-2"), 1001).jobId;
  EXPECT_EQ(store.findJob(a)->state, JobState::queued);

  const auto first = store.claimJob("w1", 2000, 32000);
  const auto second = store.claimJob("w2", 2000, 32000);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, a) << "oldest first";
  EXPECT_EQ(second->id, b);
  EXPECT_EQ(second->request.kind, JobKind::refresh);
  EXPECT_EQ(second->request.puuid, "puuid-2");
  EXPECT_EQ(second->request.region, "kr");
  EXPECT_EQ(first->request.riotId.gameName, "Vorin");
  EXPECT_EQ(first->attempts, 1);
  EXPECT_FALSE(store.claimJob("w3", 2000, 32000)) << "nothing left to take";
  EXPECT_EQ(store.findJob(a)->state, JobState::running);

  EXPECT_FALSE(store.finishJob(a, "w2", JobState::done, "", 3000)) << "only the holder ends a job";
  ASSERT_TRUE(store.finishJob(b, "w2", JobState::failed, "Riot is not answering.", 3000));
  const auto failed = store.findJob(b);
  EXPECT_EQ(failed->state, JobState::failed);
  EXPECT_EQ(failed->error, "Riot is not answering.");
  EXPECT_FALSE(store.findJob(9999));

  store.releaseJob(a, "w1", 3500);
  const auto retaken = store.claimJob("w3", 4000, 34000);
  ASSERT_TRUE(retaken);
  EXPECT_EQ(retaken->id, a);
  EXPECT_EQ(retaken->attempts, 1) << "a released job's attempt does not count";

  // A history job keeps where it starts and how many games it is after.
  const auto history = store.enqueueJob(JobRequest::history("kr", "puuid-2", "KR_1", 20), 1002).jobId;
  EXPECT_EQ(store.findJob(history)->request.beforeMatch, "KR_1");
  EXPECT_EQ(store.findJob(history)->request.count, 20);
  EXPECT_NE(store.enqueueJob(JobRequest::history("kr", "puuid-2", "KR_2", 20), 1002).jobId, history);
}

TYPED_TEST(StoreBehaviour, ClientsTakeTurnsForWorkers) {
  auto& store = *this->connection;
  const auto from = [](std::string client, std::string puuid) {
    JobRequest request = JobRequest::refresh("euw1", std::move(puuid));
    request.client = std::move(client);
    return request;
  };
  for (int i = 0; i < 3; ++i) (void)store.enqueueJob(from("flood", "f" + std::to_string(i)), 1000 + i);
  const auto patient = store.enqueueJob(from("patient", "p"), 2000).jobId;
  ASSERT_TRUE(store.claimJob("w1", 3000, 60000));
  const auto next = store.claimJob("w2", 3000, 60000);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->id, patient) << "a client with nothing running goes before one with a job running";
  EXPECT_EQ(next->request.client, "patient");
}

TYPED_TEST(StoreBehaviour, OneJobAtATimeFetchesAPlayer) {
  auto& store = *this->connection;
  const auto lookup = store.enqueueJob(kLookup, 1000).jobId;
  ASSERT_TRUE(store.claimJob("w1", 1000, 60000));
  EXPECT_FALSE(store.latestJobFor("euw1", "puuid-1"));
  EXPECT_FALSE(store.jobFoundPlayer(lookup, "puuid-1", 1000)) << "nobody else fetches the player";
  EXPECT_EQ(store.latestJobFor("euw1", "puuid-1"), lookup);

  const auto refresh = store.enqueueJob(JobRequest::refresh("euw1", "puuid-1"), 1100);
  EXPECT_FALSE(refresh.created) << "the lookup holds the player";
  EXPECT_EQ(refresh.jobId, lookup);

  const auto other = store.enqueueJob(JobRequest::lookup("euw1", {"Renamed", "EUW"}), 1200).jobId;
  EXPECT_EQ(store.jobFoundPlayer(other, "puuid-1", 1200), lookup) << "a second lookup of one player waits";
  ASSERT_TRUE(store.finishJob(lookup, "w1", JobState::done, "", 2000));
  EXPECT_EQ(store.latestJobFor("euw1", "puuid-1"), lookup) << "the last job, ended";
  EXPECT_FALSE(store.jobFoundPlayer(other, "puuid-1", 2000));
  EXPECT_EQ(store.latestJobFor("euw1", "puuid-1"), other);
}

TYPED_TEST(StoreBehaviour, AJobNeverWaitsOnAJobThatWaitsForAWorker) {
  auto& store = *this->connection;
  const auto lookup = store.enqueueJob(kLookup, 1000).jobId;
  ASSERT_TRUE(store.claimJob("w1", 1000, 60000));
  const auto refresh = store.enqueueJob(JobRequest::refresh("euw1", "puuid-1"), 1100);
  ASSERT_TRUE(refresh.created);
  EXPECT_FALSE(store.jobFoundPlayer(lookup, "puuid-1", 1200))
      << "the refresh only waits for a worker, maybe this one's";

  ASSERT_EQ(store.claimJob("w2", 1300, 90000)->id, refresh.jobId);
  const auto other = store.enqueueJob(JobRequest::lookup("euw1", {"Renamed", "EUW"}), 1400).jobId;
  EXPECT_EQ(store.jobFoundPlayer(other, "puuid-1", 1500), lookup);
  EXPECT_EQ(store.jobFoundPlayer(other, "puuid-1", 61000), refresh.jobId) << "the lookup's lease ran out";
  EXPECT_FALSE(store.jobFoundPlayer(other, "puuid-1", 91000))
      << "so did the refresh's: their workers are gone";
}

TYPED_TEST(StoreBehaviour, AnExpiredLeaseHandsTheJobToAnotherWorker) {
  auto& store = *this->connection;
  const auto id = store.enqueueJob(kLookup, 1000).jobId;
  ASSERT_TRUE(store.claimJob("crashed", 1000, 5000));
  EXPECT_FALSE(store.claimJob("w2", 4999, 35000)) << "the lease still holds";
  EXPECT_TRUE(store.renewLease(id, "crashed", 5000, 6000));
  EXPECT_FALSE(store.claimJob("w2", 5500, 35000));

  const auto taken = store.claimJob("w2", 6001, 36000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, id);
  EXPECT_EQ(taken->attempts, 2);
  EXPECT_FALSE(store.renewLease(id, "crashed", 6500, 9000)) << "the old worker has lost it";
  EXPECT_FALSE(store.finishJob(id, "crashed", JobState::done, "", 7000));
  EXPECT_TRUE(store.finishJob(id, "w2", JobState::done, "", 7000));
}

TYPED_TEST(StoreBehaviour, JobsSurviveAReopen) {
  const auto id = this->connection->enqueueJob(kLookup, 1000).jobId;
  ASSERT_TRUE(this->connection->claimJob("w1", 1000, 5000));
  this->connection.reset();

  auto reopened = this->backend.open();
  EXPECT_EQ(reopened->findJob(id)->state, JobState::running);
  const auto taken = reopened->claimJob("w2", 6000, 36000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->id, id);
}

TYPED_TEST(StoreBehaviour, ConcurrentWorkersClaimEachJobOnce) {
  constexpr int kJobs = 40;
  for (int i = 0; i < kJobs; ++i)
    (void)this->connection->enqueueJob(JobRequest::refresh("euw1", "p" + std::to_string(i)), 1000 + i);
  std::vector<std::unique_ptr<Store>> connections;
  connections.push_back(this->backend.open());
  connections.push_back(this->backend.open());

  std::mutex mutex;
  std::vector<std::int64_t> claimed;
  std::vector<std::jthread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      Store& store = *connections[w % 2];
      const std::string name = "w" + std::to_string(w);
      while (auto job = store.claimJob(name, 2000, 60000)) {
        const std::scoped_lock lock(mutex);
        claimed.push_back(job->id);
      }
    });
  }
  workers.clear();
  std::set<std::int64_t> distinct(claimed.begin(), claimed.end());
  EXPECT_EQ(claimed.size(), std::size_t{kJobs});
  EXPECT_EQ(distinct.size(), std::size_t{kJobs});
}

TYPED_TEST(StoreBehaviour, ConcurrentDuplicateLookupsMakeOneJob) {
  // Lookups of one player arriving together at two instances.
  std::vector<std::unique_ptr<Store>> instances;
  instances.push_back(this->backend.open());
  instances.push_back(this->backend.open());
  std::mutex mutex;
  std::vector<Enqueued> answers;
  std::vector<std::jthread> lookups;
  for (int i = 0; i < 8; ++i) {
    lookups.emplace_back([&, i] {
      const auto answer = instances[i % 2]->enqueueJob(JobRequest::lookup("euw1", {"Vorin", "EUW"}), 1000);
      const std::scoped_lock lock(mutex);
      answers.push_back(answer);
    });
  }
  lookups.clear();
  ASSERT_EQ(answers.size(), 8u);
  EXPECT_EQ(std::count_if(answers.begin(), answers.end(), [](auto& a) { return a.created; }), 1);
  for (const auto& answer : answers) EXPECT_EQ(answer.jobId, answers[0].jobId);
}

TYPED_TEST(StoreBehaviour, PlayersAreFoundByRiotIdWithoutRegardToCase) {
  auto& store = *this->connection;
  EXPECT_FALSE(store.findPlayer("euw1", {"Vorin", "EUW"}));
  store.savePlayer(snapshot({solo("GOLD", "II", 45), {"RANKED_FLEX_SR", "SILVER", "I", 12, 3, 4}}), 5000);

  const auto player = store.findPlayer("euw1", {"VORIN", "euw"});
  ASSERT_TRUE(player);
  EXPECT_EQ(player->puuid, "puuid-1");
  EXPECT_EQ(player->riotId.gameName, "Vorin");
  EXPECT_EQ(player->profileIconId, 4568);
  EXPECT_EQ(player->summonerLevel, 312);
  EXPECT_EQ(player->lastFetched, 5000);
  ASSERT_EQ(player->ranks.size(), 2u);
  EXPECT_EQ(player->ranks[0].standing, solo("GOLD", "II", 45));
  EXPECT_EQ(player->ranks[1].standing.queueType, "RANKED_FLEX_SR");
  EXPECT_FALSE(store.findPlayer("na1", {"Vorin", "EUW"})) << "regions are apart";
  EXPECT_TRUE(store.findPlayerByPuuid("puuid-1"));
  EXPECT_FALSE(store.findPlayerByPuuid("puuid-2"));
  EXPECT_EQ(store.playerRegion("puuid-1"), "euw1");
  EXPECT_EQ(store.playerRegion("puuid-2"), std::nullopt);
}

TYPED_TEST(StoreBehaviour, LpHistoryGrowsOnlyWhenTheStandingMoves) {
  auto& store = *this->connection;
  const Standing arena{"CHERRY", "GOLD", "I", 0, 1, 1};
  store.savePlayer(snapshot({solo("GOLD", "II", 45), arena}), 1000);
  store.savePlayer(snapshot({solo("GOLD", "II", 45), arena}), 2000);
  store.savePlayer(snapshot({solo("GOLD", "II", 67), arena}), 3000);
  store.savePlayer(snapshot({solo("GOLD", "I", 0), arena}), 3000); // same instant
  store.savePlayer(snapshot({arena}), 4000);                       // dropped out of ranked
  store.savePlayer(snapshot({solo("GOLD", "I", 0), arena}), 5000);

  const auto player = store.findPlayerByPuuid("puuid-1");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->lastFetched, 5000);
  ASSERT_EQ(player->ranks.size(), 2u);
  const std::vector<LpSample> expected{
      {"GOLD", "II", 45, 1000}, {"GOLD", "II", 67, 3000}, {"GOLD", "I", 0, 3001}};
  EXPECT_EQ(player->ranks[0].history, expected);
  EXPECT_TRUE(player->ranks[1].history.empty()) << "untracked queues keep no history";
}

// Ranks are per platform: one account's fetches on two servers, alternating,
// grow two histories; the Riot ID is the account's.
TYPED_TEST(StoreBehaviour, EachRegionKeepsItsOwnStandingsAndHistory) {
  auto& store = *this->connection;
  const auto in = [](std::string region, Standing standing, TimeMs readAt) {
    auto fetched = snapshot({std::move(standing)});
    fetched.region = std::move(region);
    fetched.readAt = readAt;
    return fetched;
  };
  store.savePlayer(in("euw1", solo("GOLD", "II", 50), 1000), 1100);
  store.savePlayer(in("eun1", solo("IRON", "III", 3), 2000), 2100);
  store.savePlayer(in("euw1", solo("GOLD", "II", 50), 3000), 3100);
  store.savePlayer(in("eun1", solo("IRON", "III", 3), 4000), 4100);
  store.savePlayer(in("euw1", solo("GOLD", "II", 60), 5000), 5100);
  // Read before the last euw1 fetch, saved after it: still eun1's newest.
  auto renamed = in("eun1", solo("IRON", "II", 10), 4500);
  renamed.riotId = {"Renamed", "EUW"};
  renamed.summonerLevel = 57;
  store.savePlayer(renamed, 6000);

  struct Expected {
    const char* region;
    std::int64_t level;
    TimeMs lastFetched;
    Standing standing;
    std::vector<LpSample> history;
  };
  const Expected expected[] = {
      {"euw1", 312, 5100, solo("GOLD", "II", 60), {{"GOLD", "II", 50, 1000}, {"GOLD", "II", 60, 5000}}},
      {"eun1", 57, 6000, solo("IRON", "II", 10), {{"IRON", "III", 3, 2000}, {"IRON", "II", 10, 4500}}},
  };
  for (const auto& [region, level, lastFetched, standing, history] : expected) {
    SCOPED_TRACE(region);
    const auto player = store.findPlayer(region, {"Vorin", "EUW"});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->region, region);
    EXPECT_EQ(player->riotId.gameName, "Vorin") << "the account's Riot ID, read last on euw1";
    EXPECT_EQ(player->summonerLevel, level);
    EXPECT_EQ(player->lastFetched, lastFetched);
    ASSERT_EQ(player->ranks.size(), 1u);
    EXPECT_EQ(player->ranks[0].standing, standing);
    EXPECT_EQ(player->ranks[0].history, history);
  }
  EXPECT_FALSE(store.findPlayer("na1", {"Vorin", "EUW"}));
}

// A refresh, a live game and older games name the player by puuid alone:
// they are of the region it was last found or fetched in.
TYPED_TEST(StoreBehaviour, APlayerFoundInARegionIsAskedForThere) {
  auto& store = *this->connection;
  auto east = snapshot({solo("IRON", "III", 3)});
  east.region = "eun1";
  store.savePlayer(snapshot({solo("GOLD", "II", 50)}), 1000);
  store.savePlayer(east, 2000);
  EXPECT_EQ(store.playerRegion("puuid-1"), "eun1") << "fetched last";
  for (const char* region : {"euw1", "eun1", "euw1"}) {
    ASSERT_TRUE(store.findPlayer(region, {"vorin", "euw"}));
    EXPECT_EQ(store.playerRegion("puuid-1"), region);
    const auto byPuuid = store.findPlayerByPuuid("puuid-1");
    ASSERT_TRUE(byPuuid);
    EXPECT_EQ(byPuuid->region, region);
    EXPECT_EQ(byPuuid->ranks.at(0).standing.tier, std::string_view(region) == "euw1" ? "GOLD" : "IRON");
  }
  EXPECT_FALSE(store.findPlayer("kr", {"vorin", "euw"}));
  EXPECT_EQ(store.playerRegion("puuid-1"), "euw1") << "not found there: it stays";
}

// Jobs of one account in two regions fetch different standings: neither
// meets nor waits for the other.
TYPED_TEST(StoreBehaviour, JobsOfOnePlayerInTwoRegionsAreApart) {
  auto& store = *this->connection;
  const auto west = store.enqueueJob(kLookup, 1000).jobId;
  const auto east = store.enqueueJob(JobRequest::lookup("eun1", {"Vorin", "EUW"}), 1000).jobId;
  ASSERT_TRUE(store.claimJob("w1", 1000, 60000));
  ASSERT_TRUE(store.claimJob("w2", 1000, 60000));
  EXPECT_FALSE(store.jobFoundPlayer(west, "puuid-1", 1100));
  EXPECT_FALSE(store.jobFoundPlayer(east, "puuid-1", 1100)) << "the euw1 lookup fetches other standings";

  const auto refresh = store.enqueueJob(JobRequest::refresh("eun1", "puuid-1"), 1200);
  EXPECT_EQ(refresh.jobId, east) << "the eun1 lookup holds the player there";
  const auto elsewhere = store.enqueueJob(JobRequest::refresh("na1", "puuid-1"), 1200);
  EXPECT_TRUE(elsewhere.created);
  EXPECT_EQ(store.latestJobFor("euw1", "puuid-1"), west);
  EXPECT_EQ(store.latestJobFor("eun1", "puuid-1"), east);
  EXPECT_EQ(store.latestJobFor("na1", "puuid-1"), elsewhere.jobId);
  EXPECT_FALSE(store.latestJobFor("kr", "puuid-1"));
}

TYPED_TEST(StoreBehaviour, AFetchThatReadOlderStandingsNeverOverwritesANewerOne) {
  auto& store = *this->connection;
  auto newer = snapshot({solo("GOLD", "II", 67)});
  newer.readAt = 2000;
  auto older = snapshot({solo("GOLD", "II", 45)});
  older.readAt = 1000; // read first, saved last: a slow lookup beside a quick refresh
  store.savePlayer(newer, 2500);
  store.savePlayer(older, 3000);

  const auto player = store.findPlayerByPuuid("puuid-1");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->ranks[0].standing.lp, 67);
  EXPECT_EQ(player->lastFetched, 2500);
  const std::vector<LpSample> history{{"GOLD", "II", 67, 2000}};
  EXPECT_EQ(player->ranks[0].history, history) << "stamped when read, and only the newer";
}

TYPED_TEST(StoreBehaviour, RiotIdsMatchInEveryNormalisationForm) {
  auto& store = *this->connection;
  auto zoe = snapshot();
  zoe.riotId = {"Zo\u00EB", "KR1"}; // precomposed
  store.savePlayer(zoe, 1000);
  for (const RiotId& typed : {RiotId{"zoe\u0308", "kr1"}, RiotId{"\uFF3A\uFF4F\u00CB", "\uFF2B\uFF32\uFF11"}})
    EXPECT_TRUE(store.findPlayer("euw1", typed)) << typed.gameName;

  const auto composed = store.enqueueJob(JobRequest::lookup("kr", {"Zo\u00EB", "KR1"}), 2000);
  EXPECT_EQ(store.enqueueJob(JobRequest::lookup("kr", {"Zoe\u0308", "KR1"}), 2001).jobId, composed.jobId);
}

TYPED_TEST(StoreBehaviour, ASpellingThatFoundAPlayerFindsItWhileItKeepsItsRiotId) {
  auto& store = *this->connection;
  store.savePlayer(snapshot(), 1000);
  const RiotId typed{"Vorin ", "EUW"}; // Riot found it; the store's key does not meet it
  EXPECT_FALSE(store.findPlayer("euw1", typed));
  store.rememberRiotId("euw1", typed, {"Vorin", "EUW"}, "puuid-1");
  const auto found = store.findPlayer("euw1", typed);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->puuid, "puuid-1");
  EXPECT_EQ(found->riotId.gameName, "Vorin");
  EXPECT_FALSE(store.findPlayer("kr", typed)) << "regions are apart";

  auto renamed = snapshot();
  renamed.riotId = {"Renamed", "EUW"};
  store.savePlayer(renamed, 2000);
  EXPECT_FALSE(store.findPlayer("euw1", typed)) << "the spelling was one of its old Riot ID";
  EXPECT_TRUE(store.findPlayer("euw1", {"Renamed", "EUW"}));
}

// Matches go a page at a time: kept ones among them are passed over, and
// every page after them is reached.
TYPED_TEST(StoreBehaviour, APurgeGoesThroughManyPagesOfMatches) {
  auto& store = *this->connection;
  store.savePlayer(snapshot(), 1000);
  std::vector<std::string> ids;
  for (int i = 0; i < 2 * kPurgePage + 50; ++i) {
    ids.push_back("EUW1_" + std::to_string(i));
    // Every 7th is a stored player's game, among the orphans.
    store.saveMatch(ids.back(), std::vector{line(
                                    ids.back(), i % 7 == 0 ? "puuid-1" : "gone-" + std::to_string(i), 1000)});
  }
  const TimeMs later = 4'000'000'000'000;
  store.purge({0, 0, later, 0});
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < ids.size(); i += 7) kept.push_back(ids[i]);
  auto missing = store.missingMatches(ids);
  EXPECT_EQ(missing.size(), ids.size() - kept.size());
  EXPECT_TRUE(store.missingMatches(kept).empty()) << "a stored player's games stay";
  EXPECT_EQ(store.recentMatches("puuid-1", 100).size(), std::min<std::size_t>(kept.size(), 100));
}

TYPED_TEST(StoreBehaviour, AnAnswerCarriesTheNewestPartOfALongHistory) {
  auto& store = *this->connection;
  const int saves = kHistoryInAnswer + 5;
  for (int i = 0; i < saves; ++i) store.savePlayer(snapshot({solo("GOLD", "II", i)}), 1000 + i);
  const auto history = store.findPlayerByPuuid("puuid-1")->ranks[0].history;
  ASSERT_EQ(history.size(), std::size_t{kHistoryInAnswer});
  EXPECT_EQ(history.front().lp, 5) << "the oldest points are left out";
  EXPECT_EQ(history.back().lp, saves - 1);
}

TYPED_TEST(StoreBehaviour, APurgeDeletesOnlyWhatNothingNeeds) {
  auto& store = *this->connection;
  const auto ended = store.enqueueJob(kLookup, 1000).jobId;
  ASSERT_TRUE(store.claimJob("w", 1000, 60000));
  ASSERT_TRUE(store.finishJob(ended, "w", JobState::done, "", 1000));
  const auto waiting = store.enqueueJob(JobRequest::refresh("euw1", "puuid-2"), 1000).jobId;
  store.markUnknown("euw1", {"Gone", "EUW"}, 1000);
  store.savePlayer(snapshot(), 1000);
  store.saveMatch("EUW1_kept", std::vector{line("EUW1_kept", "puuid-1", 1000), line("EUW1_kept", "x", 1000)});
  store.saveMatch("EUW1_orphan", std::vector{line("EUW1_orphan", "nobody-stored", 1000)});
  const std::vector<BudgetBucket> bucket{{"euw1", {}}};
  ASSERT_TRUE(store.takeRiotBudget(bucket, 1000).granted);

  const TimeMs later = 4'000'000'000'000; // after every row above, whatever clock stamped it
  store.purge({later, later, later, later});
  EXPECT_FALSE(store.findJob(ended));
  EXPECT_TRUE(store.findJob(waiting)) << "a pending job stays";
  EXPECT_FALSE(store.knownUnknown("euw1", {"Gone", "EUW"}, 0));
  EXPECT_EQ(store.recentMatches("x", 5).size(), 1u) << "a stored player played in it: all its lines stay";
  EXPECT_EQ(store.missingMatches(std::vector<std::string>{"EUW1_kept", "EUW1_orphan"}),
            std::vector<std::string>{"EUW1_orphan"});
  EXPECT_TRUE(store.recentMatches("nobody-stored", 5).empty());
  EXPECT_TRUE(store.takeRiotBudget(std::vector<BudgetBucket>{{"euw1", {{1, 1}}}}, 1001).granted)
      << "the old call no longer counts";
}

// Each kind of row a minute inside its limit stays, a minute outside it goes. Rows are
// stamped now, as a database's own clock would stamp them, and the purge's present moves.
TYPED_TEST(StoreBehaviour, APurgeKeepsEachRowUntilItsOwnLimit) {
  auto& store = *this->connection;
  ServiceSettings settings;
  settings.retentionDays = 3;
  const TimeMs stamped = SystemClock().now();
  const auto ended = store.enqueueJob(kLookup, stamped).jobId;
  ASSERT_TRUE(store.claimJob("w", stamped, stamped + 60000));
  ASSERT_TRUE(store.finishJob(ended, "w", JobState::done, "", stamped));
  store.markUnknown("euw1", {"Gone", "EUW"}, stamped);
  store.saveMatch("EUW1_orphan", std::vector{line("EUW1_orphan", "nobody-stored", 1000)});
  const std::vector<RateWindow> month{{1000, 30 * 24 * 60 * 60}};
  store.rememberRiotLimits("euw1", month);
  ASSERT_TRUE(store.takeRiotBudget(std::vector<BudgetBucket>{{"euw1", {}}}, stamped).granted);

  using Kept = std::map<std::string, bool>;
  const auto kept = [&] {
    const auto usage = store.riotBudgetUsage(stamped);
    return Kept{{"ended job", store.findJob(ended).has_value()},
                {"unknown Riot ID", store.knownUnknown("euw1", {"Gone", "EUW"}, 0)},
                {"unplayed match", store.missingMatches(std::vector<std::string>{"EUW1_orphan"}).empty()},
                {"Riot call", usage.size() == 1 && usage[0].used == std::vector<int>{1}}};
  };
  const std::pair<const char*, TimeMs> limits[] = {
      {"unknown Riot ID", settings.api.unknownPlayerMs},
      {"Riot call", kDayMs},
      {"ended job", 3 * kDayMs},
      {"unplayed match", 3 * kDayMs},
  };
  constexpr TimeMs kMinute = 60 * 1000;
  std::set<TimeMs> bounds;
  for (const auto& [name, limit] : limits) bounds.insert(limit);
  for (const TimeMs limit : bounds) {
    SCOPED_TRACE(std::to_string(limit / kMinute) + " minutes");
    Kept inside;
    Kept outside;
    for (const auto& [other, otherLimit] : limits) {
      inside[other] = otherLimit >= limit;
      outside[other] = otherLimit > limit;
    }
    store.purge(purgeLimits(stamped + limit - kMinute, settings));
    EXPECT_EQ(kept(), inside) << "a minute inside the limit";
    store.purge(purgeLimits(stamped + limit + kMinute, settings));
    EXPECT_EQ(kept(), outside) << "a minute past the limit";
  }
}

TYPED_TEST(StoreBehaviour, UnknownRiotIdsAreRememberedUntilFound) {
  auto& store = *this->connection;
  store.markUnknown("euw1", {"Vorin", "EUW"}, 1000);
  EXPECT_TRUE(store.knownUnknown("euw1", {"vorin", "EUW"}, 900));
  EXPECT_FALSE(store.knownUnknown("euw1", {"Vorin", "EUW"}, 1001)) << "too old to trust";
  EXPECT_FALSE(store.knownUnknown("kr", {"Vorin", "EUW"}, 0));
  store.savePlayer(snapshot(), 2000);
  EXPECT_FALSE(store.knownUnknown("euw1", {"Vorin", "EUW"}, 0));

  // Riot was asked for the full-width spelling, which is not the player's.
  store.markUnknown("na1", {"Ｋｅｓｔｒｅｌ", "NA1"}, 3000);
  EXPECT_TRUE(store.knownUnknown("na1", {"ｋｅｓｔｒｅｌ", "na1"}, 2900));
  EXPECT_FALSE(store.knownUnknown("na1", {"Kestrel", "NA1"}, 2900));
}

TYPED_TEST(StoreBehaviour, MatchesAreStoredOnceAndListedNewestFirst) {
  auto& store = *this->connection;
  const std::vector<MatchSummary> older{line("EUW1_1", "puuid-1", 1000), line("EUW1_1", "puuid-9", 1000)};
  const std::vector<MatchSummary> newer{line("EUW1_2", "puuid-1", 2000)};
  store.saveMatch("EUW1_1", older);
  store.saveMatch("EUW1_2", newer);
  store.saveMatch("EUW1_1", older);

  // Asked in one query: ids that would break a list literal come back as asked.
  const std::vector<std::string> asked{"EUW1_3", "EUW1_2", "a\"b,c", "EUW1_1", "{x}\\", "EUW1_0"};
  EXPECT_EQ(store.missingMatches(asked), (std::vector<std::string>{"EUW1_3", "a\"b,c", "{x}\\", "EUW1_0"}));
  EXPECT_TRUE(store.missingMatches({}).empty());
  EXPECT_EQ(store.playerRegion("puuid-1"), std::nullopt) << "a line is not a stored player";
  EXPECT_EQ(store.recentMatches("puuid-1", 20), (std::vector<MatchSummary>{newer[0], older[0]}));
  EXPECT_EQ(store.recentMatches("puuid-1", 1).size(), 1u);
  EXPECT_EQ(store.recentMatches("puuid-9", 20), (std::vector<MatchSummary>{older[1]}));
}

TYPED_TEST(StoreBehaviour, OlderGamesPageByStartThenIdAndAMatchKeepsItsLinesInOrder) {
  auto& store = *this->connection;
  // Two games began in the same millisecond: the id breaks the tie.
  for (const auto& [id, start] : std::vector<std::pair<std::string, TimeMs>>{
           {"EUW1_5", 5000}, {"EUW1_4", 4000}, {"EUW1_3b", 3000}, {"EUW1_3a", 3000}, {"EUW1_1", 1000}}) {
    auto mine = line(id, "puuid-1", start);
    mine.position = 1;
    mine.teamId = 200;
    mine.gameName = "Vorin";
    mine.tagLine = "EUW";
    mine.damageToChampions = 23456;
    mine.goldEarned = 12345;
    auto theirs = line(id, "puuid-0", start); // Riot listed them first; nothing else known of them
    store.saveMatch(id, std::vector<MatchSummary>{mine, theirs});
  }
  const auto ids = [](const std::optional<std::vector<MatchSummary>>& page) {
    std::vector<std::string> out;
    for (const auto& l : page.value_or(std::vector<MatchSummary>{})) out.push_back(l.matchId);
    return out;
  };
  EXPECT_EQ(ids(store.matchesBefore("puuid-1", "EUW1_5", 2)),
            (std::vector<std::string>{"EUW1_4", "EUW1_3b"}));
  EXPECT_EQ(ids(store.matchesBefore("puuid-1", "EUW1_3b", 2)),
            (std::vector<std::string>{"EUW1_3a", "EUW1_1"}));
  EXPECT_TRUE(store.matchesBefore("puuid-1", "EUW1_1", 2)->empty());
  EXPECT_FALSE(store.matchesBefore("puuid-1", "EUW1_9", 2)) << "not one of the player's games";
  EXPECT_FALSE(store.matchesBefore("puuid-7", "EUW1_5", 2));

  const auto lines = store.matchLines("EUW1_4");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].puuid, "puuid-0") << "Riot's order";
  EXPECT_FALSE(lines[0].teamId || lines[0].gameName || lines[0].tagLine || lines[0].damageToChampions ||
               lines[0].goldEarned)
      << "absent stays absent";
  EXPECT_EQ(lines[1], store.recentMatches("puuid-1", 2)[1]);
  EXPECT_EQ(lines[1].gameName, "Vorin");
  EXPECT_EQ(lines[1].goldEarned, 12345);
  EXPECT_TRUE(store.matchLines("EUW1_9").empty());

  EXPECT_FALSE(store.firstGame("puuid-1"));
  store.markFirstGame("puuid-1", 1000);
  EXPECT_EQ(store.firstGame("puuid-1"), 1000);
}

TYPED_TEST(StoreBehaviour, TheRiotBudgetIsSharedAndHonoursPauses) {
  auto other = this->backend.open();
  const std::vector<BudgetBucket> buckets{{"euw1", {{2, 1}}}, {"euw1 summoner", {{3, 10}}}};
  EXPECT_TRUE(this->connection->takeRiotBudget(buckets, 1000).granted);
  EXPECT_TRUE(other->takeRiotBudget(buckets, 1100).granted);
  const auto full = this->connection->takeRiotBudget(buckets, 1200);
  EXPECT_FALSE(full.granted);
  EXPECT_EQ(full.retryAt, 1000 + kOnItsWayMs + 1000 + kWindowMarginMs) << "the first call, on its way";
  EXPECT_EQ(other->riotBudgetRoomAt(buckets[0], 1, 1200), full.retryAt) << "the same answer, nothing taken";
  EXPECT_EQ(other->riotBudgetRoomAt(buckets[0], 2, 1200), 1100 + kOnItsWayMs + 1000 + kWindowMarginMs)
      << "two calls: both earlier calls must leave";

  EXPECT_TRUE(other->takeRiotBudget(buckets, full.retryAt).granted);
  const auto methodFull = this->connection->takeRiotBudget(buckets, 5000);
  EXPECT_FALSE(methodFull.granted) << "three calls in ten seconds";
  EXPECT_EQ(methodFull.retryAt, 1000 + kOnItsWayMs + 10000 + kWindowMarginMs);

  const std::vector<BudgetBucket> kr{{"kr", {{100, 1}}}};
  this->connection->pauseRiotBucket("kr", 1000, 9000);
  const auto paused = other->takeRiotBudget(kr, 5000);
  EXPECT_FALSE(paused.granted);
  EXPECT_EQ(paused.retryAt, 9000);
  EXPECT_EQ(other->riotBudgetRoomAt(kr[0], 1, 5000), 9000);
  EXPECT_TRUE(other->takeRiotBudget(kr, 9000).granted);
}

TYPED_TEST(StoreBehaviour, AnsweredCallsCountFromTheirAnswer) {
  auto& store = *this->connection;
  const std::vector<BudgetBucket> buckets{{"euw1", {{1, 1}}}, {"euw1 league", {{5, 10}}}};
  const struct {
    const char* what;
    TimeMs answeredAt;
  } cases[] = {
      {"a quick answer: Riot saw it by then", 1100},
      {"a slow answer: Riot may have seen it as late as that", 1800},
  };
  TimeMs now = 1000;
  for (const auto& c : cases) {
    const auto taken = store.takeRiotBudget(buckets, now);
    ASSERT_TRUE(taken.granted) << c.what;
    const auto onItsWay = store.takeRiotBudget(buckets, now + 50);
    EXPECT_EQ(onItsWay.retryAt, now + kOnItsWayMs + 1000 + kWindowMarginMs) << c.what;
    store.riotCallAnswered(buckets, taken.call, now - 1000 + c.answeredAt);
    const auto next = store.takeRiotBudget(buckets, now + 50);
    EXPECT_FALSE(next.granted) << c.what;
    EXPECT_EQ(next.retryAt, now - 1000 + c.answeredAt + 1000 + kWindowMarginMs) << c.what;
    now = next.retryAt;
  }
}

TYPED_TEST(StoreBehaviour, ACallAnsweredLateHoldsBackTheCallsTakenAfterIt) {
  auto& store = *this->connection;
  const std::vector<BudgetBucket> buckets{{"euw1", {{2, 1}}}};
  const auto slow = store.takeRiotBudget(buckets, 1000);
  const auto quick = store.takeRiotBudget(buckets, 1010);
  ASSERT_TRUE(slow.granted && quick.granted);
  // Answered first, the quick call still counts as long as the slow one on its way.
  store.riotCallAnswered(buckets, quick.call, 1020);
  const TimeMs slowLeaves = 1000 + kOnItsWayMs + 1000 + kWindowMarginMs;
  EXPECT_EQ(store.takeRiotBudget(buckets, 1100).retryAt, slowLeaves);
  ASSERT_TRUE(store.takeRiotBudget(buckets, slowLeaves).granted);
  // Back later still: Riot may have seen it then, beside the call just taken.
  store.riotCallAnswered(buckets, slow.call, slowLeaves + 100);
  const auto next = store.takeRiotBudget(buckets, slowLeaves + 100);
  EXPECT_FALSE(next.granted) << "two calls may be in Riot's window";
  EXPECT_GE(next.retryAt, slowLeaves + 100 + 1000 + kWindowMarginMs);
}

TYPED_TEST(StoreBehaviour, CallsAnsweredOutOfOrderCountFromTheirOwnAnswersOnceAllAreBack) {
  auto& store = *this->connection;
  const std::vector<BudgetBucket> buckets{{"euw1", {{2, 1}}}};
  const auto first = store.takeRiotBudget(buckets, 1000);
  const auto second = store.takeRiotBudget(buckets, 1000);
  ASSERT_TRUE(first.granted && second.granted);
  store.riotCallAnswered(buckets, second.call, 1100); // still behind the first, on its way
  store.riotCallAnswered(buckets, first.call, 1200);
  const TimeMs bothLeft = 1200 + 1000 + kWindowMarginMs;
  EXPECT_TRUE(store.takeRiotBudget(buckets, bothLeft).granted);
  EXPECT_TRUE(store.takeRiotBudget(buckets, bothLeft).granted)
      << "the second counts from the first's answer, no longer from the first on its way";
}

TYPED_TEST(StoreBehaviour, AnnouncedLimitsBindEveryInstance) {
  auto other = this->backend.open();
  const std::vector<BudgetBucket> unlimited{{"euw1 match", {}}};
  const RateWindow announced[] = {{2, 10}};
  // Calls made before the announcement count by it afterwards.
  EXPECT_TRUE(other->takeRiotBudget(unlimited, 900).granted);
  EXPECT_TRUE(this->connection->takeRiotBudget(unlimited, 950).granted);
  this->connection->rememberRiotLimits("euw1 match", announced);
  // The other instance has not heard the announcement: the store has.
  EXPECT_FALSE(other->takeRiotBudget(unlimited, 1000).granted);

  this->connection->pauseRiotBucket("kr", 1000, 9000);
  const std::vector<BucketUsage> expected{{"euw1 match", {{2, 10}}, {2}, 0}, {"kr", {}, {}, 9000}};
  EXPECT_EQ(other->riotBudgetUsage(1300), expected);
  EXPECT_EQ(other->riotBudgetUsage(12000)[0].used, std::vector<int>{0}) << "the calls left the window";
}

} // namespace
} // namespace quillmere::service
