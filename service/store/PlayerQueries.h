#pragma once
// Player queries both backends run, in SQLite's `?` placeholders (see
// JobQueries.h for `dollars`).

#include <chrono>
#include <string_view>

namespace quillmere::service {

// A player is an account (Riot ID, one per puuid) with a summoner in each
// region it was fetched in, and that summoner's standings and LP history:
// ranks are per platform, so a region never sees another's.

// Writes the account's row unless the stored one comes from a later read;
// the account's region becomes the fetch's. Binds: puuid, region, game
// name, tag line, Riot ID key, read at.
inline constexpr std::string_view kSaveAccountRow =
    "INSERT INTO players (puuid, region, game_name, tag_line, riot_key, read_at_ms) "
    "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (puuid) DO UPDATE SET region = excluded.region, game_name = "
    "excluded.game_name, tag_line = "
    "excluded.tag_line, riot_key = excluded.riot_key, read_at_ms = excluded.read_at_ms WHERE "
    "excluded.read_at_ms >= players.read_at_ms";

// Writes the region's summoner unless the stored one comes from standings
// read later; yields the row when written. Binds: puuid, region, icon,
// level, last fetch, standings read at.
inline constexpr std::string_view kSaveSummonerRow =
    "INSERT INTO summoners (puuid, region, profile_icon_id, summoner_level, last_fetched_ms, read_at_ms) "
    "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (puuid, region) DO UPDATE SET profile_icon_id = "
    "excluded.profile_icon_id, summoner_level = excluded.summoner_level, last_fetched_ms = "
    "excluded.last_fetched_ms, read_at_ms = excluded.read_at_ms WHERE excluded.read_at_ms >= "
    "summoners.read_at_ms RETURNING puuid";

// The player's columns: the account with one region's summoner, and last
// the region the account was last asked for in.
inline constexpr std::string_view kPlayerColumns =
    "account.puuid, summoner.region, account.game_name, account.tag_line, summoner.profile_icon_id, "
    "summoner.summoner_level, summoner.last_fetched_ms, account.region AS account_region";
inline constexpr std::string_view kPlayerTables =
    "players AS account JOIN summoners AS summoner ON summoner.puuid = account.puuid";

// A player found in a region is asked for there next: a refresh, a live
// game and older games name the player by puuid alone, and the app asks
// them of the player it shows. Binds: region, puuid, region.
inline constexpr std::string_view kMovePlayerTo =
    "UPDATE players SET region = ? WHERE puuid = ? AND region <> ?";

// The player a spelling of a Riot ID found before, while the player still
// has the Riot ID it had then. Binds: region, Riot ID key.
inline constexpr std::string_view kAliasedPuuid =
    "SELECT a.puuid FROM riot_id_aliases AS a JOIN players AS p ON p.puuid = a.puuid AND p.riot_key = "
    "a.player_key WHERE a.region = ? AND a.riot_key = ?";

// Binds: region, Riot ID key as typed, puuid, the player's Riot ID key.
inline constexpr std::string_view kRememberRiotId =
    "INSERT INTO riot_id_aliases (region, riot_key, puuid, player_key) VALUES (?, ?, ?, ?) ON CONFLICT "
    "(region, riot_key) DO UPDATE SET puuid = excluded.puuid, player_key = excluded.player_key";

// Binds: puuid, region.
inline constexpr std::string_view kDeleteStandings = "DELETE FROM standings WHERE puuid = ? AND region = ?";

// Binds: puuid, region, position, queue, tier, division, LP, wins, losses.
inline constexpr std::string_view kInsertStanding =
    "INSERT INTO standings (puuid, region, position, queue_type, tier, division, lp, wins, losses) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The newest sample of one queue in one region. Binds: puuid, region, queue.
inline constexpr std::string_view kLastSample =
    "SELECT tier, division, lp, recorded_at_ms FROM lp_history WHERE puuid = ? AND region = ? AND queue_type "
    "= ? ORDER BY recorded_at_ms DESC, id DESC LIMIT 1";

// Binds: puuid, region, queue, tier, division, LP, recorded at.
inline constexpr std::string_view kInsertSample =
    "INSERT INTO lp_history (puuid, region, queue_type, tier, division, lp, recorded_at_ms) VALUES (?, ?, ?, "
    "?, ?, ?, ?)";

// Binds: region, Riot ID key, checked at.
inline constexpr std::string_view kMarkUnknown =
    "INSERT INTO unknown_riot_ids (region, riot_key, checked_at_ms) VALUES (?, ?, ?) ON CONFLICT (region, "
    "riot_key) DO UPDATE SET checked_at_ms = excluded.checked_at_ms";

// How many LP samples an answer carries per queue: the newest ones. A point
// is added only when the standing moves, so this is months of play even
// for someone who plays daily; older points stay stored.
inline constexpr int kHistoryInAnswer = 200;

// The newest samples of one queue in one region, oldest first. Binds:
// puuid, region, queue, limit.
inline constexpr std::string_view kRecentHistory =
    "SELECT tier, division, lp, recorded_at_ms FROM (SELECT tier, division, lp, recorded_at_ms, id FROM "
    "lp_history WHERE puuid = ? AND region = ? AND queue_type = ? ORDER BY recorded_at_ms DESC, id DESC "
    "LIMIT ?) AS recent ORDER BY recorded_at_ms, id";

// The purge's steps with one bound instant each, besides the matches.
inline constexpr std::string_view kPurgeJobs =
    "DELETE FROM jobs WHERE status IN ('done', 'failed') AND updated_at_ms < ?";
inline constexpr std::string_view kPurgeUnknown = "DELETE FROM unknown_riot_ids WHERE checked_at_ms < ?";
inline constexpr std::string_view kPurgeCallLog = "DELETE FROM riot_call_log WHERE at_ms < ?";
inline constexpr std::string_view kPurgePauses = "DELETE FROM riot_pauses WHERE until_ms < ?";

// Matches are purged a page at a time, each page its own transaction, so
// that the store is never held for long however many matches are kept.
inline constexpr int kPurgePage = 500;
// SQLite's one connection: a pause between pages lets waiting calls in.
inline constexpr auto kPurgePagePause = std::chrono::milliseconds(1);

// The next page of matches stored before the bound, after the last page's
// last, in the order of the index below (a row comparison, which both
// dialects turn into a range of the index). Binds: bound, last stored at,
// last match id, page size.
inline constexpr std::string_view kPurgeMatchPage =
    "SELECT match_id, stored_at_ms FROM matches WHERE stored_at_ms < ? AND (stored_at_ms, match_id) > (?, ?) "
    "ORDER BY stored_at_ms, match_id LIMIT ?";

// Of a page, (after, last] in that order, the lines of matches no stored
// player played in, then the matches left without lines. Binds: after's
// stored at and id, the page's last stored at and id.
inline constexpr std::string_view kPurgePageLines =
    "DELETE FROM match_players WHERE match_id IN (SELECT m.match_id FROM matches AS m WHERE (m.stored_at_ms, "
    "m.match_id) > (?, ?) AND (m.stored_at_ms, m.match_id) <= (?, ?) AND NOT EXISTS (SELECT 1 FROM "
    "match_players AS mp JOIN players AS p ON p.puuid = mp.puuid WHERE mp.match_id = m.match_id))";
inline constexpr std::string_view kPurgePageMatches =
    "DELETE FROM matches WHERE match_id IN (SELECT m.match_id FROM matches AS m WHERE (m.stored_at_ms, "
    "m.match_id) > (?, ?) AND (m.stored_at_ms, m.match_id) <= (?, ?) AND NOT EXISTS (SELECT 1 FROM "
    "match_players AS mp WHERE mp.match_id = m.match_id))";

// The pages' order, an index so that a page is found without a scan.
inline constexpr std::string_view kMatchesByStoredAtMigration = R"sql(
CREATE INDEX matches_by_stored_at ON matches (stored_at_ms, match_id);
)sql";

// Ranks are per platform: the player's summoner, standings and LP history
// become per region, the same in both dialects.
inline constexpr std::string_view kRegionsMigration = R"sql(
-- An account keeps one Riot ID, and in each region it was fetched in a
-- summoner with that region's standings and LP history. What is stored so
-- far is of the region its player holds.
CREATE TABLE summoners (
  puuid TEXT NOT NULL REFERENCES players (puuid),
  region TEXT NOT NULL,
  profile_icon_id BIGINT NOT NULL,
  summoner_level BIGINT NOT NULL,
  last_fetched_ms BIGINT NOT NULL,
  read_at_ms BIGINT NOT NULL,
  PRIMARY KEY (puuid, region)
);
INSERT INTO summoners (puuid, region, profile_icon_id, summoner_level, last_fetched_ms, read_at_ms)
  SELECT puuid, region, profile_icon_id, summoner_level, last_fetched_ms, read_at_ms FROM players;

CREATE TABLE region_standings (
  puuid TEXT NOT NULL,
  region TEXT NOT NULL,
  position INTEGER NOT NULL,
  queue_type TEXT NOT NULL,
  tier TEXT NOT NULL,
  division TEXT NOT NULL,
  lp BIGINT NOT NULL,
  wins BIGINT NOT NULL,
  losses BIGINT NOT NULL,
  PRIMARY KEY (puuid, region, position),
  FOREIGN KEY (puuid, region) REFERENCES summoners (puuid, region)
);
INSERT INTO region_standings (puuid, region, position, queue_type, tier, division, lp, wins, losses)
  SELECT s.puuid, p.region, s.position, s.queue_type, s.tier, s.division, s.lp, s.wins, s.losses
  FROM standings AS s JOIN players AS p ON p.puuid = s.puuid;
DROP TABLE standings;
ALTER TABLE region_standings RENAME TO standings;

-- The index goes first: updated row by row, it would take most of the time.
DROP INDEX lp_history_by_player;
ALTER TABLE lp_history ADD COLUMN region TEXT NOT NULL DEFAULT '';
UPDATE lp_history SET region = p.region FROM players AS p WHERE p.puuid = lp_history.puuid;
CREATE INDEX lp_history_by_player ON lp_history (puuid, region, queue_type, recorded_at_ms);

-- The account: its region is now the one it was last asked for in.
DROP INDEX players_by_riot_id;
CREATE INDEX players_by_riot_key ON players (riot_key);
ALTER TABLE players DROP COLUMN profile_icon_id;
ALTER TABLE players DROP COLUMN summoner_level;
ALTER TABLE players DROP COLUMN last_fetched_ms;

-- A refresh is of one region's standings.
UPDATE jobs SET dedupe_key = 'refresh:' || region || ':' || puuid WHERE kind = 'refresh';
)sql";

// The table of Riot ID spellings, the same in both dialects.
inline constexpr std::string_view kRiotIdAliasesMigration = R"sql(
-- A spelling of a Riot ID that found a player (as typed, keyed like
-- riot_key), good while the player keeps the Riot ID it had then.
CREATE TABLE riot_id_aliases (
  region TEXT NOT NULL,
  riot_key TEXT NOT NULL,
  puuid TEXT NOT NULL,
  player_key TEXT NOT NULL,
  PRIMARY KEY (region, riot_key)
);
)sql";

} // namespace quillmere::service
