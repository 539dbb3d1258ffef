#pragma once
// Players for the Riot stand-in, in the shapes Riot answers with.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RiotStandIn.h"

namespace quillmere::service::testing {

using nlohmann::json;

inline json leagueEntry(std::string queue, std::string tier, std::string rank, int lp, int wins = 10,
                        int losses = 8) {
  return {{"leagueId", "league-" + queue},
          {"queueType", queue},
          {"tier", tier},
          {"rank", rank},
          {"leaguePoints", lp},
          {"wins", wins},
          {"losses", losses},
          {"veteran", false},
          {"inactive", false},
          {"freshBlood", false},
          {"hotStreak", false}};
}

inline json participant(const std::string& puuid, const std::string& champion, bool win) {
  return {{"puuid", puuid},
          {"championName", champion},
          {"win", win},
          {"kills", 7},
          {"deaths", 2},
          {"assists", 9},
          {"totalMinionsKilled", 180},
          {"neutralMinionsKilled", 21},
          {"item0", 3071},
          {"item1", 0},
          {"item2", 3047},
          {"item3", 0},
          {"item4", 0},
          {"item5", 0},
          {"item6", 3340},
          {"teamId", win ? 100 : 200}};
}

inline json matchJson(const std::string& matchId, long long gameStart, std::vector<json> participants) {
  return {{"metadata", {{"dataVersion", "2"}, {"matchId", matchId}}},
          {"info",
           {{"gameCreation", gameStart - 30000},
            {"gameStartTimestamp", gameStart},
            {"gameEndTimestamp", gameStart + 1834000},
            {"gameDuration", 1834},
            {"queueId", 420},
            {"participants", std::move(participants)}}}};
}

struct FakePlayer {
  std::string puuid;
  std::string gameName;
  std::string tagLine;
  std::string platform = "euw1";
  std::string regional = "europe";
  int matches = 3;
};

inline std::string matchIdOf(const FakePlayer& player, int index) {
  return "EUW1_" + player.puuid + "_" + std::to_string(index);
}

// The account, summoner, a Solo/Duo standing and `matches` games, newest first.
inline void seed(standin::RiotStandIn& riot, const FakePlayer& player, int soloLp = 45) {
  riot.putAccount({{"puuid", player.puuid}, {"gameName", player.gameName}, {"tagLine", player.tagLine}});
  riot.putSummoner(player.platform, {{"id", "s-" + player.puuid},
                                     {"puuid", player.puuid},
                                     {"profileIconId", 4568},
                                     {"revisionDate", 1733601865000},
                                     {"summonerLevel", 312}});
  riot.putLeagueEntries(player.platform, player.puuid,
                        json::array({leagueEntry("RANKED_SOLO_5x5", "GOLD", "II", soloLp)}));
  std::vector<std::string> ids;
  for (int i = player.matches; i >= 1; --i) {
    ids.push_back(matchIdOf(player, i));
    riot.putMatch(player.regional, matchJson(matchIdOf(player, i), 1733600000000LL + i * 3600000LL,
                                             {participant(player.puuid, "Ahri", i % 2 == 0),
                                              participant("someone-else", "Garen", i % 2 != 0)}));
  }
  riot.putMatchIds(player.regional, player.puuid, ids);
}

} // namespace quillmere::service::testing
