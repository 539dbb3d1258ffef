#pragma once
// The statements the HTTP threads run on every request, prepared once on
// each pooled connection: the server parses and plans them once, and each
// answers in a single round trip outside any explicit transaction.

#include <span>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace quillmere::service::postgres {

namespace statement {
// A player with standings and recent LP samples, as rows (see PostgresStore).
inline constexpr const char* kPlayerByRiotId = "player_by_riot_id"; // region, Riot ID key
inline constexpr const char* kPlayerByPuuid = "player_by_puuid";    // puuid
inline constexpr const char* kPlayerRegion = "player_region";       // puuid
inline constexpr const char* kKnownUnknown = "known_unknown";       // region, Riot ID key, since
inline constexpr const char* kFindJob = "find_job";                 // job id
inline constexpr const char* kLatestJobFor = "latest_job_for";      // puuid
inline constexpr const char* kMissingMatches = "missing_matches";   // text[] of match ids
inline constexpr const char* kRecentMatches = "recent_matches";     // puuid, limit
inline constexpr const char* kMatchesBefore = "matches_before";     // puuid, match id, limit
inline constexpr const char* kMatchLines = "match_lines";           // match id
inline constexpr const char* kFirstGame = "first_game";             // puuid
// The database's clock in milliseconds since the epoch (not the
// transaction's start: a budget transaction may wait for its lock).
inline constexpr const char* kDatabaseNow = "database_now";
} // namespace statement

// Registers every statement above on a new connection (the server prepares
// each on its first use).
void prepareStatements(pqxx::connection& connection);

// A PostgreSQL array literal of texts, each quoted, for a `text[]` parameter.
[[nodiscard]] std::string textArray(std::span<const std::string> items);

} // namespace quillmere::service::postgres
