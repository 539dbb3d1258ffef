// The app's own service client (libsoup, GLib timers) against the real
// service, with the Riot stand-in playing Riot: the client is the judge of
// the records, the error bodies and the job model.

#include <gtest/gtest.h>

#include <glib.h>

#include "core/StatsClient.h"
#include "rules/RelativeTime.h"
#include "src/platform/GLibTimers.h"
#include "src/platform/SoupHttpClient.h"
#include "support/RiotWorld.h"
#include "support/RunTask.h"
#include "support/RunningService.h"
#include "support/TempDir.h"

namespace quillmere {
namespace {

using service::standin::Fault;
using testing::failureAs;
using testing::run;

constexpr const char* kKey = "RGAPI-app-client";
const service::testing::FakePlayer kVorin{"p-vorin", "Vorin", "EUW"};

class AppClient : public ::testing::Test {
protected:
  AppClient() { service::testing::seed(riot, kVorin); }

  // Runs the main loop until the outcome is in, for at most 60 s.
  template <typename T> void waitFor(const testing::Outcome<T>& outcome) {
    const gint64 giveUp = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (!outcome.done && g_get_monotonic_time() < giveUp) g_main_context_iteration(nullptr, TRUE);
    ASSERT_TRUE(outcome.done) << "no outcome within 60 s";
  }

  template <typename T> std::optional<T> valueOf(Task<T> task) {
    auto outcome = run(std::move(task));
    waitFor(*outcome);
    return outcome->value;
  }

  template <typename T> std::optional<ServiceError> errorOf(Task<T> task) {
    auto outcome = run(std::move(task));
    waitFor(*outcome);
    return failureAs<ServiceError>(*outcome);
  }

  Task<PlayerProfile> fetch(std::string gameName, std::string tagLine, int* queued = nullptr) {
    return client.fetchPlayer("euw1", std::move(gameName), std::move(tagLine),
                              [queued] {
                                if (queued) ++*queued;
                              },
                              {});
  }

  service::standin::RiotStandIn riot{kKey};
  service::testing::TempDir dir;
  service::testing::RunningService statsService{
      service::testing::settingsFor((dir.path / "service.db").string(), riot, kKey)};
  SoupHttpClient http;
  GLibTimers timers;
  GLibClock clock;
  StatsClient client{http, timers, clock, "http://127.0.0.1:" + std::to_string(statsService.port())};
};

TEST_F(AppClient, FindsAPlayerAfterTheFirstLookupsJobWithTheirMatches) {
  int queued = 0;
  const auto profile = valueOf(fetch("vorin", "euw", &queued));
  ASSERT_TRUE(profile);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(profile->gameName, "Vorin");
  EXPECT_EQ(profile->tagLine, "EUW");
  EXPECT_EQ(profile->region, "euw1");
  EXPECT_EQ(profile->summonerLevel, 312);
  EXPECT_TRUE(parseIsoInstant(profile->lastFetched.value_or("")));
  const RankEntry* solo = findRank(*profile, "RANKED_SOLO_5x5");
  ASSERT_TRUE(solo);
  EXPECT_EQ(solo->tier, "GOLD");
  EXPECT_EQ(solo->lp, 45);

  const auto matches = valueOf(client.getMatches(profile->puuid.value_or("")));
  ASSERT_TRUE(matches);
  ASSERT_EQ(matches->size(), 3u);
  const MatchSummary& newest = matches->front();
  EXPECT_EQ(newest.matchId, service::testing::matchIdOf(kVorin, 3));
  EXPECT_EQ(newest.championName, "Ahri");
  EXPECT_EQ(newest.cs, 201);
  EXPECT_EQ(newest.durationS, 1834);
  EXPECT_EQ(newest.queueId, 420);
  EXPECT_EQ(newest.items.size(), 7u);
  EXPECT_TRUE(parseIsoInstant(newest.gameStart.value_or("")));

  int again = 0;
  EXPECT_TRUE(valueOf(fetch("Vorin", "EUW", &again)));
  EXPECT_EQ(again, 0) << "a known player is found at once";
}

TEST_F(AppClient, TheLpHistoryGrowsAcrossRefreshes) {
  const auto first = valueOf(fetch("Vorin", "EUW"));
  ASSERT_TRUE(first);
  const std::string puuid = first->puuid.value_or("");
  for (int lp : {67, 12}) {
    service::testing::seed(riot, kVorin, lp);
    const auto jobId = valueOf(client.requestRefresh(puuid));
    ASSERT_TRUE(jobId);
    auto waited = run(client.waitForJob(*jobId));
    waitFor(*waited);
    ASSERT_FALSE(waited->error);
  }
  const auto profile = valueOf(fetch("Vorin", "EUW"));
  ASSERT_TRUE(profile);
  const RankEntry* solo = findRank(*profile, "RANKED_SOLO_5x5");
  ASSERT_TRUE(solo);
  ASSERT_EQ(solo->history.size(), 3u);
  EXPECT_EQ(solo->history[0].lp, 45);
  EXPECT_EQ(solo->history[2].lp, 12);
  EXPECT_EQ(solo->lp, 12);
}

TEST_F(AppClient, ServiceErrorsArriveAsTheClientMapsThem) {
  const auto notFound = errorOf(fetch("Nobody", "EUW"));
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->code(), "PLAYER_NOT_FOUND");
  EXPECT_EQ(notFound->status(), 404);

  riot.injectFault("/lol/summoner", Fault::htmlPage);
  const auto jobFailed = errorOf(fetch("Vorin", "EUW"));
  ASSERT_TRUE(jobFailed);
  EXPECT_EQ(jobFailed->code(), "JOB_FAILED");
  EXPECT_EQ(jobFailed->message(), "Riot sent data the service could not read.");

  const auto badRegion = errorOf(client.lookupPlayer("xx9", "Vorin", "EUW"));
  ASSERT_TRUE(badRegion);
  EXPECT_EQ(badRegion->code(), "INVALID_REGION");
  EXPECT_EQ(badRegion->status(), 400);

  const auto unknownJob = errorOf(client.getJob("987654"));
  ASSERT_TRUE(unknownJob);
  EXPECT_EQ(unknownJob->code(), "JOB_NOT_FOUND");

  const auto unknownPuuid = errorOf(client.requestRefresh("p-unknown"));
  ASSERT_TRUE(unknownPuuid);
  EXPECT_EQ(unknownPuuid->code(), "PLAYER_NOT_FOUND");
}

TEST_F(AppClient, NamesOutsideAsciiAreFoundInAnyCase) {
  const service::testing::FakePlayer zoe{"p-zoe", "Zoë Ünder", "KR 1", "kr", "asia"};
  service::testing::seed(riot, zoe);
  int queued = 0;
  auto profile = run(client.fetchPlayer("kr", "ZOË ÜNDER", "kr 1", [&] { ++queued; }, {}));
  waitFor(*profile);
  ASSERT_TRUE(profile->value) << "the lookup after the job must find the player Riot spells otherwise";
  EXPECT_EQ(profile->value->gameName, "Zoë Ünder");
  EXPECT_EQ(profile->value->tagLine, "KR 1");
  EXPECT_EQ(queued, 1);
}

} // namespace
} // namespace quillmere
