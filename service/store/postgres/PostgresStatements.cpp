#include "store/postgres/PostgresStatements.h"

#include "store/JobQueries.h"
#include "store/MatchQueries.h"
#include "store/PlayerQueries.h"

namespace quillmere::service::postgres {

namespace {

// A player in one statement: the account with one region's summoner (part
// 0), each of that region's standings (part 1) and their newest LP samples
// (part 2), in typed columns shared by the three parts: t1..t4 texts, n1..n3
// numbers. `also` may add a statement of its own that reads `p`.
std::string playerRows(const std::string& which, const std::string& also = {}) {
  return "WITH p AS (SELECT " + std::string(kPlayerColumns) + " FROM " + std::string(kPlayerTables) +
         " WHERE " + which +
         " ORDER BY summoner.last_fetched_ms DESC LIMIT 1), s AS (SELECT position, queue_type, tier, "
         "division, lp, wins, losses FROM standings WHERE puuid = (SELECT puuid FROM p) AND region = "
         "(SELECT region FROM p))" +
         also +
         " SELECT 0 AS part, 0 AS position, puuid AS t1, region AS t2, game_name AS t3, tag_line AS t4, "
         "profile_icon_id AS n1, summoner_level AS n2, last_fetched_ms AS n3, 0::bigint AS id FROM p "
         "UNION ALL SELECT 1, position, queue_type, tier, division, '', lp, wins, losses, 0 FROM s "
         "UNION ALL SELECT 2, s.position, s.queue_type, h.tier, h.division, '', h.lp, h.recorded_at_ms, 0, "
         "h.id FROM s CROSS JOIN LATERAL (SELECT tier, division, lp, recorded_at_ms, id FROM lp_history "
         "WHERE puuid = (SELECT puuid FROM p) AND region = (SELECT region FROM p) AND queue_type = "
         "s.queue_type "
         "ORDER BY recorded_at_ms DESC, id DESC LIMIT " +
         std::to_string(kHistoryInAnswer) + ") AS h ORDER BY part, position, n2, id";
}

std::string lineQuery(const std::string& rest) {
  return "SELECT " + std::string(kLineColumns) + " FROM match_players " + rest;
}

} // namespace

void prepareStatements(pqxx::connection& connection) {
  // By its Riot ID, else by a spelling that found it before; the account
  // moves to the region in the same round trip (written only when it moves).
  connection.prepare(
      statement::kPlayerByRiotId,
      playerRows(
          "summoner.region = $1 AND account.puuid = coalesce((SELECT named.puuid FROM players AS named "
          "JOIN summoners AS there ON there.puuid = named.puuid AND there.region = $1 WHERE named.riot_key "
          "= $2 ORDER BY there.last_fetched_ms DESC LIMIT 1), (" +
              dollars(kAliasedPuuid) + "))",
          ", moved AS (UPDATE players SET region = $1 WHERE puuid = (SELECT puuid FROM p) AND region <> "
          "$1)"));
  connection.prepare(statement::kPlayerByPuuid,
                     playerRows("account.puuid = $1 AND summoner.region = account.region"));
  connection.prepare(statement::kPlayerRegion, "SELECT region FROM players WHERE puuid = $1");
  connection.prepare(statement::kKnownUnknown,
                     "SELECT 1 FROM unknown_riot_ids WHERE region = $1 AND riot_key "
                     "= $2 AND checked_at_ms >= $3");
  connection.prepare(statement::kFindJob, "SELECT " + std::string(kJobColumns) + " FROM jobs WHERE id = $1");
  connection.prepare(statement::kLatestJobFor, dollars(kLatestJobFor));
  connection.prepare(
      statement::kMissingMatches,
      "SELECT asked.id FROM unnest($1::text[]) WITH ORDINALITY AS asked(id, n) WHERE NOT EXISTS "
      "(SELECT 1 FROM matches AS m WHERE m.match_id = asked.id) ORDER BY asked.n");
  // COLLATE "C" compares ids byte by byte, as SQLite does.
  connection.prepare(
      statement::kRecentMatches,
      lineQuery("WHERE puuid = $1 ORDER BY game_start_ms DESC, match_id COLLATE \"C\" DESC LIMIT $2"));
  // Older in the order the lists use: by start, then by id. No row: the
  // player has no line in that match; one row of nulls: no older game.
  connection.prepare(
      statement::kMatchesBefore,
      "WITH start AS (SELECT game_start_ms FROM match_players WHERE puuid = $1 AND match_id = $2) "
      "SELECT l.* FROM start LEFT JOIN LATERAL (" +
          lineQuery("WHERE puuid = $1 AND (game_start_ms, match_id COLLATE \"C\") < "
                    "(start.game_start_ms, $2 COLLATE \"C\") ORDER BY game_start_ms DESC, match_id "
                    "COLLATE \"C\" DESC LIMIT $3") +
          ") AS l ON true ORDER BY l.game_start_ms DESC, l.match_id COLLATE \"C\" DESC");
  connection.prepare(statement::kMatchLines, lineQuery("WHERE match_id = $1 ORDER BY position, puuid"));
  connection.prepare(statement::kFirstGame, "SELECT game_start_ms FROM first_games WHERE puuid = $1");
  connection.prepare(statement::kDatabaseNow,
                     "SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint");
}

std::string textArray(std::span<const std::string> items) {
  std::string out = "{";
  for (const std::string& item : items) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char c : item) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

} // namespace quillmere::service::postgres
