#include "DemoWorld.h"

#include <array>
#include <string>

namespace quillmere::service::standin {
namespace {

using nlohmann::json;

struct DemoPlayer {
  const char* puuid;
  const char* gameName;
  const char* tagLine;
  const char* platform;
  const char* regional;
  const char* matchPrefix;
  const char* tier;
  const char* division;
  int lp;
};

constexpr std::array<DemoPlayer, 3> kPlayers{{
    {"demo-vorin", "Vorin", "EUW", "euw1", "europe", "EUW1", "GOLD", "II", 45},
    {"demo-zoe", "Zoë Ünder", "KR1", "kr", "asia", "KR", "DIAMOND", "IV", 12},
    {"demo-kestrel", "Kestrel", "NA1", "na1", "americas", "NA1", "MASTER", "I", 230},
}};

constexpr std::array<const char*, 6> kChampions{"Ahri", "MonkeyKing", "Jinx", "Thresh", "LeeSin", "Garen"};
constexpr long long kFirstGame = 1765000000000LL; // early December 2025

json line(const std::string& puuid, const char* champion, bool win, int seed) {
  return {{"puuid", puuid},
          {"championName", champion},
          {"win", win},
          {"kills", 2 + seed % 9},
          {"deaths", seed % 7},
          {"assists", 3 + seed % 11},
          {"totalMinionsKilled", 120 + seed * 7 % 90},
          {"neutralMinionsKilled", seed * 3 % 40},
          {"item0", 3071},
          {"item1", seed % 2 ? 3047 : 0},
          {"item2", 6610},
          {"item3", 0},
          {"item4", 3053},
          {"item5", seed % 3 ? 3065 : 0},
          {"item6", 3340}};
}

} // namespace

void putDemoWorld(RiotStandIn& riot, int gamesPlayed) {
  for (const DemoPlayer& p : kPlayers) {
    riot.putAccount({{"puuid", p.puuid}, {"gameName", p.gameName}, {"tagLine", p.tagLine}});
    riot.putSummoner(p.platform, {{"puuid", p.puuid},
                                  {"profileIconId", 4568},
                                  {"revisionDate", kFirstGame},
                                  {"summonerLevel", 187 + gamesPlayed}});
    const int lp = (p.lp + gamesPlayed * 17) % 100;
    riot.putLeagueEntries(p.platform, p.puuid,
                          json::array({{{"queueType", "RANKED_SOLO_5x5"},
                                        {"tier", p.tier},
                                        {"rank", p.division},
                                        {"leaguePoints", lp},
                                        {"wins", 40 + gamesPlayed},
                                        {"losses", 35}},
                                       {{"queueType", "RANKED_FLEX_SR"},
                                        {"tier", "SILVER"},
                                        {"rank", "I"},
                                        {"leaguePoints", 60},
                                        {"wins", 8},
                                        {"losses", 9}}}));
    std::vector<std::string> ids;
    const int total = 20 + gamesPlayed;
    for (int i = total; i > total - 20; --i) {
      const std::string id = std::string(p.matchPrefix) + "_" + std::to_string(7000000000LL + i);
      ids.push_back(id);
      const long long start = kFirstGame + i * 5400000LL;
      riot.putMatch(
          p.regional,
          {{"metadata", {{"matchId", id}}},
           {"info",
            {{"gameCreation", start - 60000},
             {"gameStartTimestamp", start},
             {"gameEndTimestamp", start + (1500 + i * 37 % 900) * 1000LL},
             {"gameDuration", 1500 + i * 37 % 900},
             {"queueId", i % 4 ? 420 : 440},
             {"participants", json::array({line(p.puuid, kChampions[i % kChampions.size()], i % 3 != 0, i),
                                           line("demo-opponent", "Garen", i % 3 == 0, i + 1)})}}}});
    }
    riot.putMatchIds(p.regional, p.puuid, ids);
  }
}

} // namespace quillmere::service::standin
