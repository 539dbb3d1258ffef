// The game a player is in now: Riot's answer mapped, the ranks of the ten
// asked through the Riot client, answers and standings kept, and the
// endpoint's answers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "RiotStandIn.h"
#include "api/Api.h"
#include "api/WireRecords.h"
#include "jobs/LiveGames.h"
#include "jobs/PlayerFetch.h"
#include "mapping/GameIds.h"
#include "mapping/RiotAnswers.h"
#include "riot/RiotApi.h"
#include "riot/RiotClient.h"
#include "support/RiotWorld.h"
#include "support/StoreBackends.h"

namespace quillmere::service {
namespace {

using nlohmann::json;
using standin::Fault;

json riotParticipant(json puuid, std::optional<std::string> riotId, int teamId, bool bot = false) {
  json p{{"teamId", teamId},   {"championId", 103},        {"spell1Id", 4}, {"spell2Id", 14}, {"bot", bot},
         {"profileIconId", 1}, {"puuid", std::move(puuid)}};
  if (riotId) p["riotId"] = *riotId;
  return p;
}

json riotGame(json participants, long long startedAt = 1733600031000) {
  return {{"gameId", 7100000001LL},
          {"gameMode", "CLASSIC"},
          {"gameType", "MATCHED"},
          {"mapId", 11},
          {"gameQueueConfigId", 420},
          {"gameStartTime", startedAt},
          {"gameLength", 120},
          {"bannedChampions", json::array({{{"championId", 238}, {"teamId", 100}, {"pickTurn", 1}},
                                           {{"championId", -1}, {"teamId", 200}, {"pickTurn", 6}}})},
          {"participants", std::move(participants)}};
}

TEST(LiveGameAnswer, ParticipantsAsRiotSendsThem) {
  struct Case {
    const char* what;
    json participant;
    LiveParticipant expected;
  };
  const Case cases[] = {
      {"a player",
       riotParticipant("p-1", "Vorin#EUW", 100),
       {.teamId = 100,
        .puuid = "p-1",
        .gameName = "Vorin",
        .tagLine = "EUW",
        .championId = 103,
        .spell1Id = 4,
        .spell2Id = 14}},
      {"markup stays text, split at the last '#'",
       riotParticipant("p-2", "<b>#x</b>&amp;#EUW", 200),
       {.teamId = 200,
        .puuid = "p-2",
        .gameName = "<b>#x</b>&amp;",
        .tagLine = "EUW",
        .championId = 103,
        .spell1Id = 4,
        .spell2Id = 14}},
      {"a bot has no puuid, whatever Riot puts there",
       riotParticipant("BOT", "Annie Bot", 200, true),
       {.teamId = 200,
        .gameName = "Annie Bot",
        .championId = 103,
        .spell1Id = 4,
        .spell2Id = 14,
        .bot = true}},
      {"a hidden player: no puuid, no name",
       riotParticipant(nullptr, std::nullopt, 100),
       {.teamId = 100, .championId = 103, .spell1Id = 4, .spell2Id = 14}},
      {"an empty puuid and Riot ID are none",
       riotParticipant("", "", 100),
       {.teamId = 100, .championId = 103, .spell1Id = 4, .spell2Id = 14}},
  };
  for (const Case& c : cases) {
    const LiveGame game = readActiveGame(riotGame(json::array({c.participant})).dump());
    ASSERT_EQ(game.participants.size(), 1u) << c.what;
    EXPECT_EQ(game.participants[0], c.expected) << c.what;
  }
}

TEST(LiveGameAnswer, TheGameAndItsWireShape) {
  const LiveGame game = readActiveGame(
      riotGame(json::array({riotParticipant("p-a", "A#1", 200), riotParticipant("p-b", "B#1", 100),
                            riotParticipant("p-c", "C#1", 200)}))
          .dump());
  EXPECT_EQ(game.gameId, 7100000001LL);
  EXPECT_EQ(game.queueId, 420);
  EXPECT_EQ(game.gameStartTime, 1733600031000);
  EXPECT_EQ(game.bans, (std::vector<LiveBan>{{238, 100, 1}, {-1, 200, 6}}));

  const json wire = liveGameJson(game);
  EXPECT_EQ(wire["gameStartTime"], 1733600031000);
  ASSERT_EQ(wire["teams"].size(), 2u);
  EXPECT_EQ(wire["teams"][0]["teamId"], 100) << "teams by id";
  EXPECT_EQ(wire["teams"][1]["participants"][0]["gameName"], "A") << "players in Riot's order";
  EXPECT_EQ(wire["teams"][1]["participants"][1]["gameName"], "C");
  EXPECT_EQ(wire["teams"][0]["participants"][0]["ranks"], json::array()) << "no standings: unranked";
  EXPECT_FALSE(wire["teams"][0]["participants"][0].contains("ranksUnavailable"));
  const json& p = wire["teams"][0]["participants"][0];
  EXPECT_EQ(p["championName"], "Ahri") << "the CDN's names, for the images";
  EXPECT_EQ(p["spell1Name"], "SummonerFlash");
  EXPECT_EQ(p["spell2Name"], "SummonerDot");
  EXPECT_EQ(wire["bans"][0]["championName"], "Zed");
  EXPECT_FALSE(wire["bans"][1].contains("championName")) << "no ban in that turn";
  for (const auto& [id, name] :
       {std::pair{62, "MonkeyKing"}, std::pair{9, "Fiddlesticks"}, std::pair{950, "Naafiri"}})
    EXPECT_EQ(championCdnId(id), name) << id;
  EXPECT_FALSE(championCdnId(99999)) << "a champion newer than the list is shown without its image";

  json loading = riotGame(json::array({riotParticipant("p-a", "A#1", 100)}), 0);
  loading.erase("gameQueueConfigId"); // a custom game
  const json wireLoading = liveGameJson(readActiveGame(loading.dump()));
  EXPECT_FALSE(wireLoading.contains("gameStartTime")) << "a loading game has not started";
  EXPECT_FALSE(wireLoading.contains("queueId"));

  for (const char* unreadable : {"<html>", R"({"gameId": 1})", R"({"gameId": 1, "participants": [{}]})"})
    EXPECT_THROW((void)readActiveGame(unreadable), UnreadableAnswer) << unreadable;
}

// Real time, moved forward on demand: kept answers age without waiting.
class SkippingClock final : public Clock {
public:
  [[nodiscard]] TimeMs now() const override { return system_.now() + skipped; }
  void sleepUntil(TimeMs instant, std::stop_token stop) override {
    system_.sleepUntil(instant - skipped, stop);
  }
  std::atomic<TimeMs> skipped = 0;

private:
  SystemClock system_;
};

constexpr const char* kKey = "RGAPI-test-key";
const std::string kSpectator = "/lol/spectator/v5/active-games/by-summoner/";

// Vorin's game against the stand-in: ten players, one hidden, one unranked.
class LiveGames_ : public ::testing::Test {
protected:
  LiveGames_() {
    testing::seed(riot, {"p-vorin", "Vorin", "EUW"});
    testing::seed(riot, {"p-idle", "Idle", "EUW"});
    json participants = json::array();
    for (int i = 0; i < 10; ++i) {
      const std::string puuid = i == 0 ? "p-vorin" : "p-" + std::to_string(i);
      participants.push_back(
          i == 7 ? riotParticipant(nullptr, std::nullopt, 200)
                 : riotParticipant(puuid, "P" + std::to_string(i) + "#EUW", i < 5 ? 100 : 200));
      if (i != 0 && i != 7)
        riot.putLeagueEntries(
            "euw1", puuid,
            i == 3 ? json::array()
                   : json::array({testing::leagueEntry("RANKED_SOLO_5x5", "GOLD", "II", 40 + i),
                                  testing::leagueEntry("RANKED_TFT", "GOLD", "I", 1)}));
    }
    riot.putActiveGame("euw1", riotGame(std::move(participants)));
    store->savePlayer({"p-vorin", "euw1", {"Vorin", "EUW"}, 1, 2, {}}, clock.now());
    store->savePlayer({"p-idle", "euw1", {"Idle", "EUW"}, 1, 2, {}}, clock.now());
  }

  RiotSettings settings() const {
    RiotSettings s;
    s.apiKey = kKey;
    s.baseUrl = riot.baseUrl();
    s.firstBackoffMs = 20;
    s.appLimit = {{1000, 1}};
    return s;
  }

  ApiReply get(const std::string& puuid) {
    return api.handle("GET", "/v1/players/" + puuid + "/live", "192.0.2.1");
  }

  standin::RiotStandIn riot{kKey};
  testing::SqliteBackend backend;
  std::unique_ptr<Store> store = backend.open();
  SkippingClock clock;
  RiotClient client{settings(), *store, clock};
  RiotApi riotApi{client};
  LiveGames live{riotApi, clock};
  Api api{*store, clock, [] {}};
};

TEST_F(LiveGames_, TheTenWithTheirRanksThenKept) {
  api.serveLiveGames(live);
  riot.injectFault("/lol/league/v4/entries/by-puuid/p-2", Fault::serverError, 4); // every attempt
  const ApiReply reply = get("p-vorin");
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  const json& blue = reply.body["teams"][0]["participants"];
  const json& red = reply.body["teams"][1]["participants"];
  ASSERT_EQ(blue.size(), 5u);
  ASSERT_EQ(red.size(), 5u);
  EXPECT_EQ(blue[1]["ranks"], json::array({{{"queueType", "RANKED_SOLO_5x5"},
                                            {"tier", "GOLD"},
                                            {"rank", "II"},
                                            {"lp", 41},
                                            {"wins", 10},
                                            {"losses", 8}}}))
      << "Solo/Duo and Flex only, as the profile reads them";
  EXPECT_EQ(blue[2]["ranksUnavailable"], true) << "the failed call is not 'unranked'";
  EXPECT_EQ(blue[2]["ranks"], json::array());
  EXPECT_EQ(blue[3]["ranks"], json::array());
  EXPECT_FALSE(blue[3].contains("ranksUnavailable")) << "unranked";
  EXPECT_FALSE(red[2].contains("puuid")) << "the hidden one";
  EXPECT_EQ(riot.callsTo("/lol/league/"), 8 + 4)
      << "nine with a puuid, once each, the failing one four times";

  const int league = riot.callsTo("/lol/league/");
  EXPECT_EQ(get("p-vorin").body, reply.body) << "kept for 30 s";
  EXPECT_EQ(riot.callsTo(kSpectator), 1);
  clock.skipped += 31'000;
  EXPECT_EQ(get("p-vorin").status, 200);
  EXPECT_EQ(riot.callsTo(kSpectator), 2) << "the game is asked again after 30 s";
  EXPECT_EQ(riot.callsTo("/lol/league/"), league + 1)
      << "standings are kept longer: only the failed one is asked";
  clock.skipped += 5 * 60'000;
  EXPECT_EQ(get("p-vorin").status, 200);
  EXPECT_EQ(riot.callsTo("/lol/league/"), league + 1 + 9);
}

// A live game names the player by puuid alone: it is asked on the server the
// player was last found or fetched on, the one the app shows.
TEST_F(LiveGames_, AskedOnTheServerThePlayerWasLastFoundOn) {
  api.serveLiveGames(live);
  store->savePlayer({"p-vorin", "eun1", {"Vorin", "EUW"}, 1, 2, {}}, clock.now());
  EXPECT_EQ(get("p-vorin").body["error"]["code"], "NOT_IN_GAME") << "fetched on eun1 last";
  ASSERT_TRUE(store->findPlayer("euw1", {"Vorin", "EUW"}));
  EXPECT_EQ(get("p-vorin").status, 200) << "the game on euw1";
  ASSERT_TRUE(store->findPlayer("eun1", {"Vorin", "EUW"}));
  EXPECT_EQ(get("p-vorin").status, 404);
}

TEST_F(LiveGames_, AnswersBesidesAGame) {
  api.serveLiveGames(live);
  const ApiReply idle = get("p-idle");
  EXPECT_EQ(idle.status, 404);
  EXPECT_EQ(idle.body, errorJson("NOT_IN_GAME", "Idle is not in a game right now."));
  EXPECT_EQ(get("p-idle").status, 404);
  EXPECT_EQ(riot.callsTo(kSpectator), 1) << "'not in a game' is kept too";

  EXPECT_EQ(get("p-nobody").body["error"]["code"], "PLAYER_NOT_FOUND") << "the player must be one shown";
  EXPECT_EQ(get("bad%20id").body["error"]["code"], "INVALID_PUUID");
  EXPECT_EQ(api.handle("POST", "/v1/players/p-vorin/live", "192.0.2.1").status, 405);

  riot.injectFault(kSpectator, Fault::serverError, 4);
  const ApiReply failed = get("p-vorin");
  EXPECT_EQ(failed.status, 502);
  EXPECT_EQ(failed.body["error"]["code"], "RIOT_UNAVAILABLE");
  EXPECT_EQ(get("p-vorin").status, 200) << "a failure is not kept";

  Api without{*store, clock, [] {}};
  EXPECT_EQ(without.handle("GET", "/v1/players/p-vorin/live", "x").body["error"]["code"], "NOT_FOUND");
}

TEST_F(LiveGames_, WhatTheBudgetCannotFitInTimeIsTooBusy) {
  LiveGames hurried{riotApi, clock, {.deadlineMs = 300}};
  api.serveLiveGames(hurried);
  riot.injectFault(kSpectator, Fault::stalled, 1);
  const auto began = std::chrono::steady_clock::now();
  const ApiReply busy = get("p-vorin");
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body["error"]["code"], "RIOT_RATE_LIMITED");
  EXPECT_NE(busy.body["error"]["message"].get<std::string>().find("rate limit"), std::string::npos);
  EXPECT_FALSE(hurried.remembers("euw1", "p-vorin"));
}

TEST_F(LiveGames_, EachAskOfRiotCountsAgainstTheClientsBudget) {
  Api bounded{*store, clock, [] {}, {.clientFetchesPerMinute = 1}};
  bounded.serveLiveGames(live);
  // A minute's budget is one lookup's calls; an ask of Riot costs the game's eleven.
  const int affordable = riotCallsAtMost(JobRequest::lookup("euw1", {})) / kLiveGameCallsAtMost;
  const auto ask = [&](int player) {
    const std::string puuid = "p-extra-" + std::to_string(player);
    store->savePlayer({puuid, "euw1", {"Extra", "EUW"}, 1, 2, {}}, clock.now());
    return bounded.handle("GET", "/v1/players/" + puuid + "/live", "192.0.2.1").status;
  };
  for (int player = 0; player < affordable; ++player) {
    EXPECT_EQ(ask(player), 404) << player;
    EXPECT_EQ(ask(player), 404) << "a kept answer is free";
  }
  EXPECT_EQ(ask(affordable), 429);
}

} // namespace
} // namespace quillmere::service
