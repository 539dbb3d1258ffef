#include "src/app/WarmUpScreen.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace quillmere {
namespace {

constexpr int kMatches = 20;
constexpr int kLpPoints = 20;
constexpr std::array kChampions{"Caitlyn", "Ahri", "Thresh", "LeeSin", "Jinx"};
constexpr std::array kQueues{420, 440, 450, 400, 1700};

std::string dayOfDecember(int day, int hour) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "2026-12-%02dT%02d:00:00Z", day, hour);
  return stamp;
}

RankEntry standing(std::string queueType, std::string tier, std::string rank) {
  RankEntry entry{.queueType = std::move(queueType),
                  .tier = tier,
                  .rank = rank,
                  .lp = 50,
                  .wins = 120,
                  .losses = 110,
                  .history = {}};
  for (int n = 0; n < kLpPoints; ++n)
    entry.history.push_back(LpPoint{tier, rank, (n * 37) % 100, dayOfDecember(1 + n, 12)});
  return entry;
}

MatchSummary game(int n) {
  return MatchSummary{
      .matchId = "WARMUP_" + std::to_string(n),
      .championName = kChampions[n % kChampions.size()],
      .win = n % 3 != 0,
      .kills = n % 13,
      .deaths = n % 7,
      .assists = n % 11,
      .cs = 120 + 9 * n,
      .durationS = 1200.0 + 60 * n,
      .queueId = kQueues[n % kQueues.size()],
      .gameStart = dayOfDecember(28 - n, n % 24),
      .items = {1055, 3006, 3031, std::nullopt, 3094, 3036, 3363},
  };
}

} // namespace

MainScreenState warmUpScreen() {
  PlayerProfile profile{
      .puuid = "warm-up",
      .region = "euw1",
      .gameName = "Warmup",
      .tagLine = "EUW",
      .profileIconId = 1,
      .summonerLevel = 100,
      .lastFetched = dayOfDecember(28, 12),
      .ranks = {standing("RANKED_SOLO_5x5", "EMERALD", "I"), standing("RANKED_FLEX_SR", "DIAMOND", "IV")},
  };
  std::vector<MatchSummary> matches;
  for (int n = 0; n < kMatches; ++n) matches.push_back(game(n));
  MainScreenState state;
  state.version = "0.0.0";
  state.lookup = Loaded{.profile = std::move(profile), .matches = std::move(matches), .live = NotInGame{}};
  return state;
}

} // namespace quillmere
