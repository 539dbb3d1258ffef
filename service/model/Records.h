#pragma once
// What the service keeps about players, matches and jobs. The wire shapes
// the app reads are made from these in api/; Riot's shapes become these in
// mapping/.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Time.h"

namespace quillmere::service {

inline constexpr std::string_view kSoloQueue = "RANKED_SOLO_5x5";
inline constexpr std::string_view kFlexQueue = "RANKED_FLEX_SR";

struct RiotId {
  std::string gameName;
  std::string tagLine;
};

// Riot IDs match without regard to case ("ZOË" is "zoë") or Unicode
// normalisation form (a precomposed "ë" is "e" and a combining diaeresis,
// a full-width "Ｚ" is "Z"); this key, the NFKC case folding of both parts,
// is what the store indexes and what duplicate lookups are recognised by.
[[nodiscard]] std::string riotIdKey(const RiotId& id);
// A Riot ID as Riot was asked for it, the key of Riot's "no such player":
// case ignored, as Riot ignores it, and nothing else, since Riot tells a
// full-width "Ｋ" from a "K" that riotIdKey would fold it into.
[[nodiscard]] std::string riotIdAsAsked(const RiotId& id);

struct Standing {
  std::string queueType;
  std::string tier;
  std::string rank;
  std::int64_t lp = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  bool operator==(const Standing&) const = default;
};

struct LpSample {
  std::string tier;
  std::string rank;
  std::int64_t lp = 0;
  TimeMs recordedAt = 0;
  bool operator==(const LpSample&) const = default;
};

// Solo/Duo and Flex standings are the ones whose LP is tracked over time.
[[nodiscard]] bool tracksLpHistory(std::string_view queueType);
// A new sample is due when tier, division or LP moved since the last one.
[[nodiscard]] bool differsFrom(const Standing& now, const std::optional<LpSample>& last);

// One fetch of a player from Riot in one region: everything but the
// history, which the store grows from these. The Riot ID is the account's,
// the same in every region; summoner data and standings are the region's.
struct PlayerSnapshot {
  std::string puuid;
  std::string region;
  RiotId riotId;
  std::int64_t profileIconId = 0;
  std::int64_t summonerLevel = 0;
  std::vector<Standing> standings;
  TimeMs readAt = 0; // when Riot answered with the standings; 0: at the save
};

struct StandingWithHistory {
  Standing standing;
  std::vector<LpSample> history; // oldest first
};

// A player as one region (platform) knows them: the account's Riot ID with
// that region's summoner, standings and LP history.
struct Player {
  std::string puuid;
  std::string region;
  RiotId riotId;
  std::int64_t profileIconId = 0;
  std::int64_t summonerLevel = 0;
  TimeMs lastFetched = 0;
  std::vector<StandingWithHistory> ranks; // in Riot's order
};

// One participant's line of one match.
struct MatchSummary {
  std::string matchId;
  std::string puuid;
  std::string championName;
  bool win = false;
  std::int64_t kills = 0;
  std::int64_t deaths = 0;
  std::int64_t assists = 0;
  std::int64_t cs = 0;
  double durationS = 0;
  std::int64_t queueId = 0;
  TimeMs gameStart = 0;
  std::vector<std::int64_t> items; // one per slot, 0 for an empty one
  // What a match's detail shows besides; absent when Riot did not send it
  // (and in lines stored before the service kept it).
  std::optional<std::int64_t> teamId{};
  std::optional<std::string> gameName{};
  std::optional<std::string> tagLine{};
  std::optional<std::int64_t> damageToChampions{};
  std::optional<std::int64_t> goldEarned{};
  int position = 0; // place in Riot's list of participants
  bool operator==(const MatchSummary&) const = default;
};

enum class JobKind { lookup, refresh, history };
enum class JobState { queued, running, done, failed };

[[nodiscard]] std::string_view nameOf(JobKind kind);
[[nodiscard]] std::string_view nameOf(JobState state);
[[nodiscard]] std::optional<JobKind> jobKindNamed(std::string_view name);
[[nodiscard]] std::optional<JobState> jobStateNamed(std::string_view name);

// What a job is asked to do: find a player by Riot ID, fetch a known player
// (by puuid) anew, or fetch a known player's games older than a stored one.
struct JobRequest {
  JobKind kind = JobKind::lookup;
  std::string region;
  RiotId riotId;             // lookup
  std::string puuid;         // refresh, history
  std::string client;        // who asked first: workers take turns between clients
  std::string beforeMatch{}; // history
  int count = 0;             // history: how many older games are wanted

  [[nodiscard]] static JobRequest lookup(std::string region, RiotId id);
  [[nodiscard]] static JobRequest refresh(std::string region, std::string puuid);
  [[nodiscard]] static JobRequest history(std::string region, std::string puuid, std::string beforeMatch,
                                          int count);
  // Two requests with one key are one job while either is pending.
  [[nodiscard]] std::string dedupeKey() const;
};

struct Job {
  std::int64_t id = 0;
  JobRequest request;
  JobState state = JobState::queued;
  std::string error; // short text of a failed job
  int attempts = 0;  // claims so far, counting the current one
};

} // namespace quillmere::service
