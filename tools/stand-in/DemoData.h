#pragma once
// Demo players made up from their Riot ID and region: the same ID always
// gives the same puuid, standings and matches; only the times follow the
// clock.

#include "IsoTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillmere::standin {

struct Standing {
  std::string tier; // upper case; random players stay on the ladder (IRON to DIAMOND)
  std::string rank; // IV, III, II or I
  int lp = 0;
};

struct LpSample {
  Standing standing;
  TimePoint recordedAt;
};

struct RankedQueue {
  std::string queueType;
  Standing standing;
  int wins = 0;
  int losses = 0;
  std::vector<LpSample> history; // oldest first
};

struct DemoMatch {
  std::string matchId;
  std::string championName;
  bool win = false;
  int kills = 0;
  int deaths = 0;
  int assists = 0;
  int cs = 0;
  int durationS = 0;
  int queueId = 0;
  TimePoint gameStart;
  std::vector<int> items; // 0 is an empty slot; usually seven entries
};

struct DemoPlayer {
  std::string puuid;
  std::string region;
  std::string gameName;
  std::string tagLine;
  int profileIconId = 0;
  int summonerLevel = 0;
  TimePoint lastFetched;
  std::vector<RankedQueue> ranks; // as the service lists them
  std::vector<DemoMatch> matches; // newest first
  std::uint64_t seed = 0;
  bool playsMatches = true; // false: no standings and no matches, ever
  int refreshes = 0;
  long long newestMatchNumber = 0;
};

enum class DemoKind { Ranked, Unranked };

// The key a player is known by: region plus the Riot ID in lower case.
[[nodiscard]] std::string playerKey(std::string_view region, std::string_view gameName,
                                    std::string_view tagLine);

// The name and tag are kept as given, so the profile echoes them.
[[nodiscard]] DemoPlayer makeDemoPlayer(std::string_view region, std::string_view gameName,
                                        std::string_view tagLine, TimePoint lastFetched, DemoKind kind);

// What a finished update changes: fetched now, one more Solo/Duo game on top
// of the match list, and the LP it won or lost in the first Solo/Duo standing,
// if any. An apex tier keeps its tier; any other moves on the ladder.
void applyRefresh(DemoPlayer& player, TimePoint finishedAt);

[[nodiscard]] nlohmann::json profileJson(const DemoPlayer& player);
[[nodiscard]] nlohmann::json matchesJson(const DemoPlayer& player, std::size_t limit);
// The games older than the player's game `beforeMatchId`; nothing when the
// player has no such game.
[[nodiscard]] std::optional<nlohmann::json>
olderMatchesJson(const DemoPlayer& player, std::string_view beforeMatchId, std::size_t limit);
[[nodiscard]] nlohmann::json matchesJson(const DemoPlayer& player,
                                         std::vector<DemoMatch>::const_iterator first, std::size_t limit);

// The champion and item names the demo draws from.
[[nodiscard]] std::span<const std::string_view> demoChampions();
[[nodiscard]] std::span<const int> demoItems();

} // namespace quillmere::standin
