// A match's two teams and the games older than the newest twenty, over HTTP
// with the Riot stand-in as Riot, on every store backend.

#include <gtest/gtest.h>

#include <set>

#include "support/RiotWorld.h"
#include "support/RunningService.h"
#include "support/StoreBackends.h"

namespace quillmere::service {
namespace {

using nlohmann::json;
using testing::FakePlayer;
using testing::Reply;
using testing::RunningService;

constexpr const char* kKey = "RGAPI-detail-key";
const std::string kVorinPath = "/v1/players/euw1/Vorin/EUW";

template <typename Backend> class MatchDetailFlow : public ::testing::Test {
protected:
  void SetUp() override {
    if (!backend.available())
      GTEST_SKIP() << Backend::kName << " needs a server: run under scripts/with-postgres";
  }
  std::unique_ptr<RunningService> start() {
    return std::make_unique<RunningService>(testing::settingsFor(backend.location(), riot, kKey));
  }
  // Asks, and when a job is queued waits for it and asks once more.
  Reply settled(RunningService& service, const std::string& path) {
    Reply first = service.client().get(path);
    if (first.status != 202) return first;
    EXPECT_EQ(service.waitForJob(first.body.value("jobId", "")).body["status"], "done") << path;
    return service.client().get(path);
  }

  Backend backend;
  standin::RiotStandIn riot{kKey};
};
TYPED_TEST_SUITE(MatchDetailFlow, testing::StoreBackends, testing::BackendName);

// One of ten players as Riot lists them: the first five are team 100.
json riotPlayer(int slot, bool team100Won, bool withRiotIds) {
  const bool team100 = slot < 5;
  json p{{"puuid", slot == 0 ? "p-vorin" : "p-" + std::to_string(slot)},
         {"championName", slot % 2 ? "MonkeyKing" : "Ahri"},
         {"win", team100 == team100Won},
         {"kills", slot},
         {"deaths", 10 - slot},
         {"assists", 2 * slot},
         {"totalMinionsKilled", 100 + slot},
         {"neutralMinionsKilled", slot},
         {"totalDamageDealtToChampions", 10000 + slot},
         {"goldEarned", 8000 + slot},
         {"teamId", team100 ? 100 : 200},
         {"summonerName", "old-name-" + std::to_string(slot)}};
  for (int i = 0; i < 7; ++i) p["item" + std::to_string(i)] = i == slot % 7 ? 0 : 3000 + i;
  if (withRiotIds) {
    p["riotIdGameName"] = slot == 0 ? "Vorin" : "<b>Player " + std::to_string(slot) + "</b>";
    p["riotIdTagline"] = "EUW";
  }
  return p;
}

json riotGame(const std::string& id, bool team100Won, bool withRiotIds) {
  json players = json::array();
  for (int slot = 0; slot < 10; ++slot) players.push_back(riotPlayer(slot, team100Won, withRiotIds));
  return testing::matchJson(id, 1733600000000LL, players);
}

// What the detail shows of a Riot participant, member by member.
json shownPlayer(const json& riot) {
  json items = json::array();
  for (int i = 0; i < 7; ++i) items.push_back(riot["item" + std::to_string(i)]);
  json p{{"puuid", riot["puuid"]},
         {"championName", riot["championName"]},
         {"kills", riot["kills"]},
         {"deaths", riot["deaths"]},
         {"assists", riot["assists"]},
         {"cs", riot["totalMinionsKilled"].get<int>() + riot["neutralMinionsKilled"].get<int>()},
         {"items", items},
         {"damageToChampions", riot["totalDamageDealtToChampions"]},
         {"goldEarned", riot["goldEarned"]},
         {"win", riot["win"]}};
  if (riot.contains("riotIdGameName")) p["gameName"] = riot["riotIdGameName"];
  if (riot.contains("riotIdTagline")) p["tagLine"] = riot["riotIdTagline"];
  return p;
}

TYPED_TEST(MatchDetailFlow, AStoredMatchShowsBothTeamsAsRiotSentThem) {
  struct Case {
    const char* what;
    json riot;
    double durationS;
    const char* gameStart;
  };
  json remake = riotGame("EUW1_2", false, true);
  remake["info"]["gameDuration"] = 211;
  remake["info"]["gameEndTimestamp"] = 1733600211000LL;
  for (auto& p : remake["info"]["participants"]) p["gameEndedInEarlySurrender"] = true;
  json old = riotGame("EUW1_1", true, false); // before patch 11.20: milliseconds, no start or end time
  old["info"].erase("gameStartTimestamp");
  old["info"].erase("gameEndTimestamp");
  old["info"]["gameDuration"] = 1834500;
  const Case cases[] = {
      {"a ranked game", riotGame("EUW1_3", true, true), 1834, "2024-12-07T19:33:20.000Z"},
      {"a remake, won by the second team", remake, 211, "2024-12-07T19:33:20.000Z"},
      {"a game from before patch 11.20", old, 1834.5, "2024-12-07T19:32:50.000Z"},
  };
  FakePlayer vorin{"p-vorin", "Vorin", "EUW"};
  vorin.matches = 0;
  testing::seed(this->riot, vorin);
  std::vector<std::string> ids;
  for (const Case& c : cases) {
    this->riot.putMatch("europe", c.riot);
    ids.push_back(c.riot["metadata"]["matchId"]);
  }
  this->riot.putMatchIds("europe", "p-vorin", ids);

  auto service = this->start();
  ASSERT_EQ(this->settled(*service, kVorinPath).status, 200);
  const int riotCalls = static_cast<int>(this->riot.calls().size());
  for (const Case& c : cases) {
    const std::string id = c.riot["metadata"]["matchId"];
    const Reply detail = service->client().get("/v1/matches/" + id);
    ASSERT_EQ(detail.status, 200) << c.what;
    const json& riotPlayers = c.riot["info"]["participants"];
    json teams = json::array();
    for (int team = 0; team < 2; ++team) {
      json players = json::array();
      int kills = 0;
      for (int slot = team * 5; slot < team * 5 + 5; ++slot) {
        players.push_back(shownPlayer(riotPlayers[slot]));
        kills += riotPlayers[slot]["kills"].get<int>();
      }
      teams.push_back({{"teamId", team == 0 ? 100 : 200},
                       {"win", riotPlayers[team * 5]["win"]},
                       {"kills", kills},
                       {"participants", players}});
    }
    const json expected{{"matchId", id},
                        {"queueId", 420},
                        {"gameStart", c.gameStart},
                        {"durationS", c.durationS},
                        {"teams", teams}};
    EXPECT_EQ(detail.body, expected) << c.what;
  }
  EXPECT_EQ(static_cast<int>(this->riot.calls().size()), riotCalls) << "a stored match costs Riot nothing";
}

TYPED_TEST(MatchDetailFlow, OlderGamesPageWithoutGapsOrRepeatsThenEnd) {
  FakePlayer vorin{"p-vorin", "Vorin", "EUW"};
  vorin.matches = 50;
  testing::seed(this->riot, vorin);
  auto service = this->start();
  ASSERT_EQ(this->settled(*service, kVorinPath).status, 200);

  std::vector<std::string> seen;
  const auto page = [&](const std::string& path) {
    const Reply reply = this->settled(*service, path);
    EXPECT_EQ(reply.status, 200) << path;
    for (const json& m : reply.body) seen.push_back(m.at("matchId"));
    return reply.body;
  };
  EXPECT_EQ(page("/v1/players/p-vorin/matches").size(), 20u);
  EXPECT_EQ(page("/v1/players/p-vorin/matches?before=" + seen.back()).size(), 20u);
  EXPECT_EQ(page("/v1/players/p-vorin/matches?limit=20&before=" + seen.back()).size(), 10u);

  std::vector<std::string> riotOrder;
  for (int i = 50; i >= 1; --i) riotOrder.push_back(testing::matchIdOf(vorin, i));
  EXPECT_EQ(seen, riotOrder);
  EXPECT_EQ(this->riot.callsTo("/lol/match/v5/matches/EUW1_"), 50) << "each game fetched once";

  const int riotCalls = static_cast<int>(this->riot.calls().size());
  const Reply end = service->client().get("/v1/players/p-vorin/matches?before=" + seen.back());
  EXPECT_EQ(end.status, 200) << "Riot has nothing older: no job";
  EXPECT_EQ(end.body, json::array());
  const Reply stored = service->client().get("/v1/players/p-vorin/matches?limit=5&before=" + seen[3]);
  EXPECT_EQ(stored.status, 200) << "stored games answer at once";
  EXPECT_EQ(stored.body.size(), 5u);
  EXPECT_EQ(stored.body[0]["matchId"], seen[4]);
  EXPECT_EQ(static_cast<int>(this->riot.calls().size()), riotCalls);
}

TYPED_TEST(MatchDetailFlow, UnknownAndHostileMatchIdsGetErrorBodies) {
  testing::seed(this->riot, FakePlayer{"p-vorin", "Vorin", "EUW"});
  auto service = this->start();
  ASSERT_EQ(this->settled(*service, kVorinPath).status, 200);
  const std::pair<std::string, std::pair<int, const char*>> cases[] = {
      {"/v1/matches/EUW1_404", {404, "MATCH_NOT_FOUND"}},
      {"/v1/matches/EUW1.1", {400, "INVALID_MATCH_ID"}},
      {"/v1/matches/" + std::string(41, '1'), {400, "INVALID_MATCH_ID"}},
      {"/v1/matches/EUW1_1%2F..", {400, "BAD_PATH"}},
      {"/v1/players/p-vorin/matches?before=EUW1_404", {404, "MATCH_NOT_FOUND"}},
      {"/v1/players/p-vorin/matches?before=%3Cb%3E", {400, "INVALID_MATCH_ID"}},
      {"/v1/players/p-other/matches?before=EUW1_p-vorin_1", {404, "PLAYER_NOT_FOUND"}},
  };
  for (const auto& [path, expected] : cases) {
    const Reply reply = service->client().get(path);
    EXPECT_EQ(reply.status, expected.first) << path;
    EXPECT_EQ(reply.body["error"]["code"], expected.second) << path;
    EXPECT_TRUE(reply.body["error"]["message"].is_string()) << path;
  }
  EXPECT_EQ(service->client().post("/v1/matches/EUW1_1").status, 405);
}

} // namespace
} // namespace quillmere::service
