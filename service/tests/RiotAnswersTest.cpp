// Riot's answers, shaped as Riot sends them, mapped to the service's records.

#include <gtest/gtest.h>

#include <functional>

#include "mapping/RiotAnswers.h"

namespace quillmere::service {
namespace {

// The two participants differ: the first carries its Riot ID, the second leaves it out, so one
// text covers both present and absent members.
constexpr std::string_view kMatch = R"({
  "metadata": {"dataVersion": "2", "matchId": "EUW1_7212345678", "participants": ["p-1", "p-2"]},
  "info": {
    "endOfGameResult": "GameComplete", "gameCreation": 1733600000000, "gameDuration": 1834,
    "gameEndTimestamp": 1733601865000, "gameId": 7212345678, "gameMode": "CLASSIC",
    "gameStartTimestamp": 1733600031000, "gameVersion": "14.23.636.1234", "mapId": 11,
    "platformId": "EUW1", "queueId": 420,
    "participants": [
      {"puuid": "p-1", "championName": "MonkeyKing", "championId": 62, "win": true,
       "kills": 7, "deaths": 0, "assists": 9, "totalMinionsKilled": 180, "neutralMinionsKilled": 21,
       "item0": 3071, "item1": 0, "item2": 3047, "item3": 6610, "item4": 0, "item5": 3053, "item6": 3340,
       "riotIdGameName": "Vorin", "riotIdTagline": "EUW", "teamId": 100},
      {"puuid": "p-2", "championName": "Ahri", "championId": 103, "win": false,
       "kills": 2, "deaths": 5, "assists": 3, "totalMinionsKilled": 150, "neutralMinionsKilled": 0,
       "item0": 0, "item1": 0, "item2": 0, "item3": 0, "item4": 0, "item5": 0, "item6": 3364, "teamId": 200}
    ],
    "teams": []
  }
})";

TEST(RiotAnswers, AMatchGivesEveryParticipantsLine) {
  const auto lines = readMatch(kMatch);
  ASSERT_EQ(lines.size(), 2u);
  // Fields not set here, such as position, keep their defaults, and the line read has to agree
  // with them wherever the comparison looks.
  MatchSummary first;
  first.matchId = "EUW1_7212345678";
  first.puuid = "p-1";
  first.championName = "MonkeyKing";
  first.win = true;
  first.kills = 7;
  first.deaths = 0;
  first.assists = 9;
  // The two minion counts are added: 180 + 21 = 201.
  first.cs = 201;
  first.durationS = 1834;
  first.queueId = 420;
  first.gameStart = 1733600031000;
  // Items stay in the order item0 to item6, and an empty slot stays as 0 instead of being dropped,
  // so the index still tells the slot.
  first.items = {3071, 0, 3047, 6610, 0, 3053, 3340};
  first.teamId = 100;
  first.gameName = "Vorin";
  first.tagLine = "EUW";
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1].position, 1) << "Riot's order is kept";
  EXPECT_EQ(lines[1].teamId, 200);
  EXPECT_FALSE(lines[1].gameName) << "a name Riot did not send stays absent";
  EXPECT_FALSE(lines[1].damageToChampions);
  EXPECT_EQ(lines[1].championName, "Ahri");
  // FiddleSticks loses its inner capital, while MonkeyKing and KogMaw keep theirs, so lowercasing
  // everything after the first letter would be wrong.
  for (const auto& [riot, cdn] : {std::pair{"FiddleSticks", "Fiddlesticks"},
                                  std::pair{"MonkeyKing", "MonkeyKing"}, std::pair{"KogMaw", "KogMaw"}})
    EXPECT_EQ(cdnChampionId(riot), cdn) << riot;
  EXPECT_FALSE(lines[1].win);
  EXPECT_EQ(lines[1].cs, 150);
  EXPECT_EQ(lines[1].items, (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 3364}));
}

// 1834500 comes out as 1834.5 seconds, while the 1834 in kMatch is taken as seconds already. The
// texts here have neither gameEndTimestamp nor gameStartTimestamp, which kMatch has.
TEST(RiotAnswers, OldMatchesCountTheirLengthInMilliseconds) {
  const auto lines = readMatch(R"({"metadata": {"matchId": "EUW1_1"}, "info": {"gameCreation": 1600000000000,
      "gameDuration": 1834500, "queueId": 400, "participants": []}})");
  // A match without participants is readable and gives no lines; it is not an error.
  EXPECT_TRUE(lines.empty());
  const auto one = readMatch(R"({"metadata": {"matchId": "EUW1_1"}, "info": {"gameCreation": 1600000000000,
      "gameDuration": 1834500, "queueId": 400, "participants": [{"puuid": "p", "championName": "Ahri",
      "win": true, "kills": 1, "deaths": 1, "assists": 1, "totalMinionsKilled": 1, "neutralMinionsKilled": 1,
      "item0": 0, "item1": 0, "item2": 0, "item3": 0, "item4": 0, "item5": 0, "item6": 0}]}})");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].durationS, 1834.5);
  EXPECT_EQ(one[0].gameStart, 1600000000000) << "the creation time stands in for a missing start";
}

TEST(RiotAnswers, AccountsSummonersEntriesAndIds) {
  // The game name holds letters outside ASCII, which must come through byte for byte.
  const auto account = readAccount(R"({"puuid": "p-1", "gameName": "Zoë Ünder", "tagLine": "KR1"})");
  EXPECT_EQ(account.puuid, "p-1");
  EXPECT_EQ(account.riotId.gameName, "Zoë Ünder");
  EXPECT_EQ(account.riotId.tagLine, "KR1");

  const auto summoner = readSummoner(R"({"id": "s", "puuid": "p-1", "profileIconId": 4568,
      "revisionDate": 1733601865000, "summonerLevel": 312})");
  EXPECT_EQ(summoner.profileIconId, 4568);
  EXPECT_EQ(summoner.summonerLevel, 312);

  // The entries carry members that a Standing does not hold, such as leagueId and miniSeries;
  // these must not disturb the reading.
  const auto standings = readLeagueEntries(R"([
    {"leagueId": "l", "queueType": "RANKED_FLEX_SR", "tier": "SILVER", "rank": "I", "puuid": "p-1",
     "leaguePoints": 12, "wins": 3, "losses": 4, "veteran": false, "inactive": false, "freshBlood": true,
     "hotStreak": false},
    {"leagueId": "m", "queueType": "RANKED_SOLO_5x5", "tier": "MASTER", "rank": "I", "puuid": "p-1",
     "leaguePoints": 230, "wins": 120, "losses": 98, "miniSeries": {"target": 3}}])");
  // A Standing is filled by position: queue, tier, division, league points, wins, losses. The
  // order of Riot's list is kept, here flex before solo.
  const std::vector<Standing> expected{{"RANKED_FLEX_SR", "SILVER", "I", 12, 3, 4},
                                       {"RANKED_SOLO_5x5", "MASTER", "I", 230, 120, 98}};
  EXPECT_EQ(standings, expected);
  // An empty list is a valid answer that gives no standings.
  EXPECT_TRUE(readLeagueEntries("[]").empty());

  EXPECT_EQ(readMatchIds(R"(["EUW1_2", "EUW1_1"])"), (std::vector<std::string>{"EUW1_2", "EUW1_1"}));
}

// Whatever is wrong with the text, the reader must throw UnreadableAnswer and no other type, so an
// exception of the JSON library that slipped through would fail the case.
TEST(RiotAnswers, BadAnswersAreUnreadableNeverACrash) {
  // The readers return different types, so each call is wrapped in a lambda that discards the
  // result. The empty object given for participants needs a check of its type: looping over it
  // would give no lines and raise no error. The participant without items equals the one read in
  // the test of old matches, less item0 to item6.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"an HTML page", [] { (void)readAccount("<html><body>502 Bad Gateway</body></html>"); }},
      {"truncated JSON", [] { (void)readMatch(kMatch.substr(0, kMatch.size() / 2)); }},
      {"an empty body", [] { (void)readSummoner(""); }},
      {"a missing member", [] { (void)readAccount(R"({"puuid": "p-1", "gameName": "Vorin"})"); }},
      {"a null member", [] { (void)readSummoner(R"({"profileIconId": null, "summonerLevel": 3})"); }},
      {"a member of the wrong type",
       [] { (void)readSummoner(R"({"profileIconId": "7", "summonerLevel": 3})"); }},
      {"a fraction for a count", [] { (void)readSummoner(R"({"profileIconId": 7.5, "summonerLevel": 3})"); }},
      {"an object for a list", [] { (void)readLeagueEntries(R"({"status": {"status_code": 403}})"); }},
      {"a list of non-objects", [] { (void)readLeagueEntries("[1, 2]"); }},
      {"a non-text match id", [] { (void)readMatchIds("[1]"); }},
      {"participants that are not a list",
       [] {
         (void)readMatch(R"({"metadata": {"matchId": "X"}, "info": {"gameDuration": 1, "queueId": 1,
            "gameCreation": 1, "participants": {}}})");
       }},
      {"a participant without items",
       [] {
         (void)readMatch(R"({"metadata": {"matchId": "X"}, "info": {"gameDuration": 1, "queueId": 1,
            "gameCreation": 1, "participants": [{"puuid": "p", "championName": "Ahri", "win": true, "kills": 1,
            "deaths": 1, "assists": 1, "totalMinionsKilled": 1, "neutralMinionsKilled": 1}]}})");
       }},
  };
  for (const auto& [what, read] : cases) EXPECT_THROW(read(), UnreadableAnswer) << what;
}

} // namespace
} // namespace quillmere::service
