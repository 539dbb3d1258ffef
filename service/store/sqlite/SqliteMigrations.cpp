/*
 * Builds the SQLite schema as a numbered list of steps and brings a database up to the last of
 * them. The migrate function walks the list in order, compares each step with the highest number
 * recorded in schema_migrations, and applies a newer one together with its record in one
 * transaction. One step also needs code: new Riot ID keys can't be computed in SQL, so
 * rekeyPlayers runs right after that step's SQL. The order of the list matters, because both the
 * skipping of steps and the check for a newer database compare plain numbers.
 */
#include "store/sqlite/SqliteMigrations.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/Records.h"
#include "store/BudgetQueries.h"
#include "store/PlayerQueries.h"
#include "store/sqlite/SqliteDatabase.h"

namespace quillmere::service::sqlite {
namespace {

// Riot ID keys became NFKC case foldings: stored players are keyed anew.
constexpr int kNfkcKeysVersion = 4;

// Steps stand in ascending order and a new one goes at the end with a higher number: a database at
// version 11 skips whatever is numbered 11 or lower, so a step slipped in or edited below that
// would not reach it. Columns added as NOT NULL bring a default, since SQLite refuses them without
// one and the rows already stored need a value. Match lines stored before step 6 therefore share
// position 0, while their team, names, damage and gold stay NULL.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE players (
  puuid TEXT PRIMARY KEY,
  region TEXT NOT NULL,
  game_name TEXT NOT NULL,
  tag_line TEXT NOT NULL,
  riot_key TEXT NOT NULL,
  profile_icon_id INTEGER NOT NULL,
  summoner_level INTEGER NOT NULL,
  last_fetched_ms INTEGER NOT NULL
);
CREATE INDEX players_by_riot_id ON players (region, riot_key);

CREATE TABLE standings (
  puuid TEXT NOT NULL REFERENCES players (puuid),
  position INTEGER NOT NULL,
  queue_type TEXT NOT NULL,
  tier TEXT NOT NULL,
  division TEXT NOT NULL,
  lp INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  losses INTEGER NOT NULL,
  PRIMARY KEY (puuid, position)
);

CREATE TABLE lp_history (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  puuid TEXT NOT NULL REFERENCES players (puuid),
  queue_type TEXT NOT NULL,
  tier TEXT NOT NULL,
  division TEXT NOT NULL,
  lp INTEGER NOT NULL,
  recorded_at_ms INTEGER NOT NULL
);
CREATE INDEX lp_history_by_player ON lp_history (puuid, queue_type, recorded_at_ms);

CREATE TABLE unknown_riot_ids (
  region TEXT NOT NULL,
  riot_key TEXT NOT NULL,
  checked_at_ms INTEGER NOT NULL,
  PRIMARY KEY (region, riot_key)
);

CREATE TABLE matches (
  match_id TEXT PRIMARY KEY,
  stored_at_ms INTEGER NOT NULL
);

CREATE TABLE match_players (
  match_id TEXT NOT NULL REFERENCES matches (match_id),
  puuid TEXT NOT NULL,
  champion_name TEXT NOT NULL,
  win INTEGER NOT NULL,
  kills INTEGER NOT NULL,
  deaths INTEGER NOT NULL,
  assists INTEGER NOT NULL,
  cs INTEGER NOT NULL,
  duration_s REAL NOT NULL,
  queue_id INTEGER NOT NULL,
  game_start_ms INTEGER NOT NULL,
  items TEXT NOT NULL,
  PRIMARY KEY (match_id, puuid)
);
CREATE INDEX match_players_by_player ON match_players (puuid, game_start_ms);

CREATE TABLE jobs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  region TEXT NOT NULL,
  game_name TEXT NOT NULL,
  tag_line TEXT NOT NULL,
  puuid TEXT NOT NULL,
  dedupe_key TEXT NOT NULL,
  status TEXT NOT NULL,
  error TEXT NOT NULL DEFAULT '',
  attempts INTEGER NOT NULL DEFAULT 0,
  lease_owner TEXT,
  lease_until_ms INTEGER,
  created_at_ms INTEGER NOT NULL,
  updated_at_ms INTEGER NOT NULL
);
-- At most one pending job per thing to fetch.
CREATE UNIQUE INDEX jobs_one_pending ON jobs (dedupe_key) WHERE status IN ('queued', 'running');
CREATE INDEX jobs_by_status ON jobs (status, id);

CREATE TABLE riot_calls (
  bucket TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE INDEX riot_calls_by_bucket ON riot_calls (bucket, at_ms);

CREATE TABLE riot_pauses (
  bucket TEXT PRIMARY KEY,
  until_ms INTEGER NOT NULL
);
)sql"},
    {2, R"sql(
-- The limits Riot announced per bucket, so that every instance counts by them.
CREATE TABLE riot_limits (
  bucket TEXT PRIMARY KEY,
  windows TEXT NOT NULL
);
)sql"},
    {3, R"sql(
-- Who asked for a job first: workers take turns between clients.
ALTER TABLE jobs ADD COLUMN client TEXT NOT NULL DEFAULT '';
CREATE INDEX jobs_running_by_client ON jobs (client) WHERE status = 'running';
-- A lookup's player once it is known, so that one job at a time fetches a player.
CREATE INDEX jobs_by_puuid ON jobs (puuid, id) WHERE puuid <> '';
-- Ended jobs are found by their key too (a lookup that asked before one ended).
CREATE INDEX jobs_by_dedupe_key ON jobs (dedupe_key, id);
)sql"},
    {kNfkcKeysVersion, R"sql(
-- When the stored standings were read: an older fetch never overwrites them.
ALTER TABLE players ADD COLUMN read_at_ms INTEGER NOT NULL DEFAULT 0;
UPDATE players SET read_at_ms = last_fetched_ms;
-- Riot ID keys are made anew below; unknown ones are a short-lived memory.
DELETE FROM unknown_riot_ids;
)sql"},
    {5, R"sql(
-- Champions as the CDN names its images.
UPDATE match_players SET champion_name = 'Fiddlesticks' WHERE champion_name = 'FiddleSticks';
)sql"},
    {6, R"sql(
-- What a match's detail shows besides each line; absent in lines stored before.
ALTER TABLE match_players ADD COLUMN team_id INTEGER;
ALTER TABLE match_players ADD COLUMN game_name TEXT;
ALTER TABLE match_players ADD COLUMN tag_line TEXT;
ALTER TABLE match_players ADD COLUMN damage_to_champions INTEGER;
ALTER TABLE match_players ADD COLUMN gold_earned INTEGER;
ALTER TABLE match_players ADD COLUMN position INTEGER NOT NULL DEFAULT 0;

-- A history job fetches the games older than one match.
ALTER TABLE jobs ADD COLUMN before_match TEXT NOT NULL DEFAULT '';
ALTER TABLE jobs ADD COLUMN match_count INTEGER NOT NULL DEFAULT 0;

-- The start of a player's first game, once Riot has listed no older one.
CREATE TABLE first_games (
  puuid TEXT PRIMARY KEY,
  game_start_ms INTEGER NOT NULL
);
)sql"},
    {7, kRiotIdAliasesMigration},
    {8, kCallLogMigration},
    {9, kMatchesByStoredAtMigration},
    {10, kOwnInstantMigration},
    {11, kRegionsMigration},
};

// Recomputes riot_key from the stored names with the same riotIdKey that lookups use, as a key
// built in another way would no longer be found. It relies on the columns players has at this
// step, so it belongs right behind that step's SQL and not after later ones.
void rekeyPlayers(Database& db) {
  std::vector<std::pair<std::string, std::string>> keys;
  auto players = db.prepare("SELECT puuid, game_name, tag_line FROM players");
  while (players.step()) keys.emplace_back(players.text(0), riotIdKey({players.text(1), players.text(2)}));
  // The rows were read to the end first, so no select is walking the table while riot_key, which
  // is indexed, changes.
  for (const auto& [puuid, key] : keys)
    db.prepare("UPDATE players SET riot_key = ? WHERE puuid = ?").bind(key).bind(puuid).run();
}

// The highest recorded step, or 0 for an empty table, which lets the steps from 1 on run. Only the
// maximum counts: a gap below it goes unnoticed.
int currentVersion(Database& db) {
  auto query = db.prepare("SELECT coalesce(max(version), 0) FROM schema_migrations");
  return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

} // namespace

std::span<const Migration> sqliteMigrations() {
  return kMigrations;
}

int migrate(Database& db, std::span<const Migration> migrations) {
  // Made outside the numbered steps because currentVersion reads it before the first step has run.
  // IF NOT EXISTS makes a second start harmless.
  db.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
  for (const Migration& migration : migrations) {
    Transaction transaction(db);
    // Read inside the write lock: two instances starting together apply
    // each step once.
    if (currentVersion(db) >= migration.version) continue;
    // The step's SQL, the rekeying and the version row share one transaction. SQLite's schema
    // changes are transactional too, so a step that throws halfway is not recorded and is tried
    // again at the next start.
    db.exec(migration.sql);
    if (migration.version == kNfkcKeysVersion) rekeyPlayers(db);
    db.prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?, datetime('now'))")
        .bind(migration.version)
        .run();
    transaction.commit();
  }
  const int version = currentVersion(db);
  // A database at version 12 opened with a list ending at 11 is refused, while one at 11 passes.
  // The loop has changed nothing in that case, since each step was skipped. The check for an empty
  // list comes first because back() needs an element.
  if (!migrations.empty() && version > migrations.back().version)
    throw std::runtime_error("the database was made by a newer quillmere-service (schema version " +
                             std::to_string(version) + ")");
  return version;
}

} // namespace quillmere::service::sqlite
