/*
 * Keeps jobs, players, matches and Riot's call budget in one SQLite database, reached over a
 * single connection. Public calls take mutex_ around their statements, while the helpers for rows
 * and players take no lock and expect the caller to hold it. Work that reads and then writes in
 * several statements runs in a Transaction, and leaving early without commit() is how such a
 * method gives up its changes. A job goes from enqueueJob to claimJob, is kept by renewLease, and
 * ends in finishJob or goes back through releaseJob. Budget calls hand a SqliteBudgetRows to the
 * shared counting functions, which hold the rules while the adapter only runs SQL.
 */
#include "store/sqlite/SqliteStore.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <type_traits>

#include "store/BudgetLoop.h"
#include "store/BudgetQueries.h"
#include "store/ItemList.h"
#include "store/JobQueries.h"
#include "store/MatchQueries.h"
#include "store/PlayerQueries.h"
#include "store/sqlite/SqliteMigrations.h"

namespace quillmere::service {
namespace {

using sqlite::Statement;
using sqlite::Transaction;

// Keeps NULL apart from 0 and from empty text, which the plain readers can't express. The branch
// is chosen at compile time because text and integers don't convert into each other; a type other
// than string is read as an integer.
template <typename T> std::optional<T> optionalColumn(const Statement& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>)
    return row.text(column);
  else
    return row.integer(column);
}

// One row of kLineColumns.
MatchSummary lineRow(const Statement& row) {
  // Columns are read by number, so the order here has to follow kLineColumns exactly: a column put
  // in the middle there shifts the ones after it here.
  MatchSummary line;
  line.matchId = row.text(0);
  line.puuid = row.text(1);
  line.championName = row.text(2);
  line.win = row.integer(3) != 0;
  line.kills = row.integer(4);
  line.deaths = row.integer(5);
  line.assists = row.integer(6);
  line.cs = row.integer(7);
  line.durationS = row.real(8);
  line.queueId = row.integer(9);
  line.gameStart = row.integer(10);
  line.items = splitItems(row.text(11));
  // NULL in lines stored before these columns existed. The position below has a default in the
  // schema and needs no such care.
  line.teamId = optionalColumn<std::int64_t>(row, 12);
  line.gameName = optionalColumn<std::string>(row, 13);
  line.tagLine = optionalColumn<std::string>(row, 14);
  line.damageToChampions = optionalColumn<std::int64_t>(row, 15);
  line.goldEarned = optionalColumn<std::int64_t>(row, 16);
  line.position = static_cast<int>(row.integer(17));
  return line;
}

// Takes a query whose parameters are already bound and uses it up; the lines keep the query's
// order, and no rows give an empty vector.
std::vector<MatchSummary> lineRows(Statement& query) {
  std::vector<MatchSummary> lines;
  while (query.step()) lines.push_back(lineRow(query));
  return lines;
}

// The sample savePlayer compares a new standing with, so that an unchanged one adds nothing to the
// history. Empty when the player has no sample for this queue and region yet.
std::optional<LpSample> lastSample(sqlite::Database& db, const PlayerSnapshot& snapshot,
                                   std::string_view queueType) {
  auto query = db.prepare(std::string(kLastSample));
  query.bind(snapshot.puuid).bind(snapshot.region).bind(queueType);
  if (!query.step()) return std::nullopt;
  return LpSample{query.text(0), query.text(1), query.integer(2), query.integer(3)};
}

// At most kHistoryInAnswer samples, in the order the query yields them.
std::vector<LpSample> history(sqlite::Database& db, const Player& player, std::string_view queueType) {
  auto query = db.prepare(std::string(kRecentHistory));
  query.bind(player.puuid).bind(player.region).bind(queueType).bind(std::int64_t{kHistoryInAnswer});
  std::vector<LpSample> samples;
  while (query.step()) samples.push_back({query.text(0), query.text(1), query.integer(2), query.integer(3)});
  return samples;
}

std::optional<TimeMs> callInstant(sqlite::Database& db, const std::string& bucket, std::int64_t number) {
  auto query = db.prepare(std::string(kCallInstant));
  query.bind(bucket).bind(number);
  if (!query.step()) return std::nullopt;
  return query.integer(0);
}

} // namespace

SqliteStore::SqliteStore(const std::string& path) : db_(path) {
  db_.exec("PRAGMA journal_mode = WAL");
  db_.exec("PRAGMA foreign_keys = ON");
  // WAL keeps the file consistent without a sync per commit; a power cut may
  // lose the last moments of the rate budget and jobs, which are redone.
  db_.exec("PRAGMA synchronous = NORMAL");
  sqlite::migrate(db_);
}

// Reads a row of kJobColumns by position, for both claimJob and findJob. A kind or status text
// that matches no known name gives an empty result, which callers can't tell from a missing row.
std::optional<Job> SqliteStore::jobRow(Statement& row) const {
  const auto kind = jobKindNamed(row.text(1));
  const auto state = jobStateNamed(row.text(6));
  if (!kind || !state) return std::nullopt;
  Job job;
  job.id = row.integer(0);
  job.request.kind = *kind;
  job.request.region = row.text(2);
  job.request.riotId = {row.text(3), row.text(4)};
  job.request.puuid = row.text(5);
  job.state = *state;
  job.error = row.text(7);
  job.attempts = static_cast<int>(row.integer(8));
  job.request.client = row.text(9);
  job.request.beforeMatch = row.text(10);
  job.request.count = static_cast<int>(row.integer(11));
  return job;
}

// Checks run from the cheapest answer to the costliest: join a pending job, refuse for a full
// queue, ask for admission, insert. The write lock is held from the first check on, so no other
// connection can add the same job or fill the queue in between. The early returns leave without
// commit, having written nothing.
Enqueued SqliteStore::enqueueJob(const JobRequest& request, TimeMs now, int maxQueued,
                                 const Admission& admit) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  const std::string key = request.dedupeKey();
  auto existing = db_.prepare(std::string(kPendingJobFor));
  // A history job joins no other job of the player, nor they it.
  existing.bind(key)
      .bind(now)
      .bind(request.kind == JobKind::history ? std::string_view() : request.puuid)
      .bind(request.region);
  if (existing.step()) return {existing.integer(0), false, false};
  // A limit of 0 or less means no limit. With maxQueued at 100, the request is refused once 100
  // jobs wait and let in at 99.
  if (maxQueued > 0) {
    auto waiting = db_.prepare(std::string(kQueuedCount));
    if (waiting.step() && waiting.integer(0) >= maxQueued) return {0, false, true};
  }
  // Asked last, so that a request which joins a job or meets a full queue uses up no admission. It
  // runs with the mutex and the database's write lock held, so a slow callback holds up other
  // callers.
  if (admit && !admit()) return {0, false, false, true};
  auto insert = db_.prepare(
      "INSERT INTO jobs (kind, region, game_name, tag_line, puuid, before_match, match_count, dedupe_key, "
      "status, created_at_ms, updated_at_ms, client) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'queued', ?, ?, ?) "
      "RETURNING id");
  insert.bind(nameOf(request.kind))
      .bind(request.region)
      .bind(request.riotId.gameName)
      .bind(request.riotId.tagLine)
      .bind(request.puuid)
      .bind(request.beforeMatch)
      .bind(request.count)
      .bind(key)
      .bind(now)
      .bind(now)
      .bind(request.client);
  if (!insert.step()) throw std::logic_error("an insert returned no id");
  // The id is copied while the statement still stands on its row.
  const Enqueued result{insert.integer(0), true, false};
  // Brings the insert to its end: SQLite refuses to commit while a writing statement is still in
  // progress.
  insert.run();
  transaction.commit();
  return result;
}

// Choosing the next job and marking it as running is a single UPDATE, which SQLite carries out
// atomically, so two workers can't get the same row and no Transaction is needed. The attempt is
// counted here, at the claim, so a worker that dies midway has still used one up.
std::optional<Job> SqliteStore::claimJob(std::string_view worker, TimeMs now, TimeMs leaseUntil) {
  const std::scoped_lock lock(mutex_);
  auto claim = db_.prepare(
      "UPDATE jobs SET status = 'running', lease_owner = ?, lease_until_ms = ?, attempts = attempts + 1, "
      "updated_at_ms = ? WHERE id = (" +
      std::string(kNextJob) + ") RETURNING " + std::string(kJobColumns));
  // The first three values fill the SET list; the last belongs to the subquery that picks the job.
  claim.bind(worker).bind(leaseUntil).bind(now).bind(now);
  if (!claim.step()) return std::nullopt;
  // The row is read before run() finishes the statement, because its values are gone once it moves
  // on.
  auto job = jobRow(claim);
  claim.run();
  return job;
}

// Answers whether the worker still holds the job: the UPDATE matches no row once the job has
// ended, was released or was claimed under another name. The time of the old lease is not
// compared, so a late renewal still succeeds as long as nobody has taken the job over.
bool SqliteStore::renewLease(std::int64_t jobId, std::string_view worker, TimeMs /*now*/, TimeMs leaseUntil) {
  const std::scoped_lock lock(mutex_);
  db_.prepare("UPDATE jobs SET lease_until_ms = ? WHERE id = ? AND lease_owner = ? AND status = 'running'")
      .bind(leaseUntil)
      .bind(jobId)
      .bind(worker)
      .run();
  // Read under the same lock as the UPDATE, since another statement on this connection would
  // replace the count.
  return db_.changes() > 0;
}

// Only the current lease holder can end a job. A worker whose job was taken over gets false and
// its outcome is not stored; a second call also gets false, as the first one cleared the owner.
bool SqliteStore::finishJob(std::int64_t jobId, std::string_view worker, JobState outcome,
                            std::string_view error, TimeMs now) {
  const std::scoped_lock lock(mutex_);
  db_.prepare("UPDATE jobs SET status = ?, error = ?, lease_owner = NULL, lease_until_ms = NULL, "
              "updated_at_ms = ? "
              "WHERE id = ? AND lease_owner = ? AND status = 'running'")
      .bind(nameOf(outcome))
      .bind(error)
      .bind(now)
      .bind(jobId)
      .bind(worker)
      .run();
  return db_.changes() > 0;
}

// Hands the job back as if it had not been claimed: a claim that raised attempts from 2 to 3 is
// undone to 2, so giving a job up costs it no attempt. The floor of 0 keeps the count from going
// negative. A worker that has lost the lease changes nothing.
void SqliteStore::releaseJob(std::int64_t jobId, std::string_view worker, TimeMs now) {
  const std::scoped_lock lock(mutex_);
  db_.prepare(
         "UPDATE jobs SET status = 'queued', attempts = max(attempts - 1, 0), lease_owner = NULL, "
         "lease_until_ms = NULL, updated_at_ms = ? WHERE id = ? AND lease_owner = ? AND status = 'running'")
      .bind(now)
      .bind(jobId)
      .bind(worker)
      .run();
}

std::optional<Job> SqliteStore::findJob(std::int64_t jobId) {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare("SELECT " + std::string(kJobColumns) + " FROM jobs WHERE id = ?");
  query.bind(jobId);
  if (!query.step()) return std::nullopt;
  return jobRow(query);
}

std::optional<std::int64_t> SqliteStore::latestJobFor(std::string_view region, std::string_view puuid) {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare(std::string(kLatestJobFor));
  query.bind(puuid).bind(region);
  if (!query.step()) return std::nullopt;
  return query.integer(0);
}

// Yields the id of another job that is fetching this player, or nothing once the player has been
// recorded for this job. Looking and writing share one transaction, so two jobs that find the same
// player at the same moment can't both miss each other.
std::optional<std::int64_t> SqliteStore::jobFoundPlayer(std::int64_t jobId, std::string_view puuid,
                                                        TimeMs now) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  auto other = db_.prepare(std::string(kOtherFetchingJobFor));
  other.bind(puuid).bind(jobId).bind(jobId).bind(now);
  if (other.step()) return other.integer(0);
  db_.prepare("UPDATE jobs SET puuid = ? WHERE id = ?").bind(puuid).bind(jobId).run();
  transaction.commit();
  return std::nullopt;
}

// The condition becomes part of the SQL text, so it must be made of constants in the code, with
// one ? per entry of binds in the same order; values go through binds only. When several rows
// match, the most recently fetched one wins.
std::optional<SqliteStore::StoredPlayer>
SqliteStore::playerWhere(std::string_view condition, std::initializer_list<std::string_view> binds) {
  auto query =
      db_.prepare("SELECT " + std::string(kPlayerColumns) + " FROM " + std::string(kPlayerTables) +
                  " WHERE " + std::string(condition) + " ORDER BY summoner.last_fetched_ms DESC LIMIT 1");
  for (const std::string_view value : binds) query.bind(value);
  if (!query.step()) return std::nullopt;
  StoredPlayer found{{query.text(0),
                      query.text(1),
                      {query.text(2), query.text(3)},
                      query.integer(4),
                      query.integer(5),
                      query.integer(6),
                      {}},
                     query.text(7)};
  Player& player = found.player;
  auto standings = db_.prepare("SELECT queue_type, tier, division, lp, wins, losses FROM standings WHERE "
                               "puuid = ? AND region = ? ORDER BY position");
  standings.bind(player.puuid).bind(player.region);
  while (standings.step()) {
    Standing standing{standings.text(0),    standings.text(1),    standings.text(2),
                      standings.integer(3), standings.integer(4), standings.integer(5)};
    // The history is read before the standing is moved into the player, as it still needs the
    // queue type. Queues without tracked LP get an empty list.
    auto samples = tracksLpHistory(standing.queueType) ? history(db_, player, standing.queueType)
                                                       : std::vector<LpSample>{};
    player.ranks.push_back({std::move(standing), std::move(samples)});
  }
  return found;
}

// A player found in a region becomes a player of that region. Afterwards playerRegion and
// findPlayerByPuuid, which go by the account's region, answer with it too.
std::optional<Player> SqliteStore::playerFoundIn(std::string_view region, std::optional<StoredPlayer> found) {
  if (!found) return std::nullopt;
  // Written only when it moves, so that looking a player up again writes nothing.
  if (found->accountRegion != region)
    db_.prepare(std::string(kMovePlayerTo)).bind(region).bind(found->player.puuid).bind(region).run();
  return std::move(found->player);
}

// A player's present Riot ID goes before remembered ones: if somebody else now bears a name that
// once led to this player, the present bearer is found. The alias is tried only when no stored
// player of the region has the key.
std::optional<Player> SqliteStore::findPlayer(std::string_view region, const RiotId& id) {
  const std::scoped_lock lock(mutex_);
  const std::string key = riotIdKey(id);
  if (auto found = playerWhere("summoner.region = ? AND account.riot_key = ?", {region, key}))
    return playerFoundIn(region, std::move(found));
  // The region is bound twice, once for the summoner row and once for the alias lookup inside the
  // parentheses.
  return playerFoundIn(
      region, playerWhere("summoner.region = ? AND account.puuid = (" + std::string(kAliasedPuuid) + ")",
                          {region, region, key}));
}

void SqliteStore::rememberRiotId(std::string_view region, const RiotId& typed, const RiotId& current,
                                 std::string_view puuid) {
  const std::string key = riotIdKey(typed);
  const std::string currentKey = riotIdKey(current);
  if (key == currentKey) return; // found by its own Riot ID
  const std::scoped_lock lock(mutex_);
  db_.prepare(std::string(kRememberRiotId)).bind(region).bind(key).bind(puuid).bind(currentKey).run();
}

std::optional<Player> SqliteStore::findPlayerByPuuid(std::string_view puuid) {
  const std::scoped_lock lock(mutex_);
  // A player can have rows in several regions; this condition picks the one the account currently
  // points to.
  auto found = playerWhere("account.puuid = ? AND summoner.region = account.region", {puuid});
  if (!found) return std::nullopt;
  return std::move(found->player);
}

std::optional<std::string> SqliteStore::playerRegion(std::string_view puuid) {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare("SELECT region FROM players WHERE puuid = ?");
  query.bind(puuid);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

// Stores a fetch as a whole or not at all: account, summoner, standings and LP samples are
// committed together. The age of the data is judged by when it was read, not by when it is saved,
// so a slow fetch can't overwrite a newer one.
void SqliteStore::savePlayer(const PlayerSnapshot& snapshot, TimeMs fetchedAt) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  // A snapshot that carries no reading time counts as read when it was fetched.
  const TimeMs readAt = snapshot.readAt > 0 ? snapshot.readAt : fetchedAt;
  db_.prepare(std::string(kSaveAccountRow))
      .bind(snapshot.puuid)
      .bind(snapshot.region)
      .bind(snapshot.riotId.gameName)
      .bind(snapshot.riotId.tagLine)
      .bind(riotIdKey(snapshot.riotId))
      .bind(readAt)
      .run();
  auto summoner = db_.prepare(std::string(kSaveSummonerRow));
  summoner.bind(snapshot.puuid)
      .bind(snapshot.region)
      .bind(snapshot.profileIconId)
      .bind(snapshot.summonerLevel)
      .bind(fetchedAt)
      .bind(readAt);
  // The statement yields a row only if it wrote one. Returning here leaves the transaction
  // uncommitted, so the account row written above is not kept either.
  if (!summoner.step()) return; // a newer fetch of the region is stored already
  summoner.run();
  // Standings are replaced as a set, so a queue missing from the snapshot disappears. The LP
  // samples are not touched by this.
  db_.prepare(std::string(kDeleteStandings)).bind(snapshot.puuid).bind(snapshot.region).run();
  for (std::size_t position = 0; position < snapshot.standings.size(); ++position) {
    const Standing& standing = snapshot.standings[position];
    db_.prepare(std::string(kInsertStanding))
        .bind(snapshot.puuid)
        .bind(snapshot.region)
        .bind(static_cast<std::int64_t>(position))
        .bind(standing.queueType)
        .bind(standing.tier)
        .bind(standing.rank)
        .bind(standing.lp)
        .bind(standing.wins)
        .bind(standing.losses)
        .run();
    if (!tracksLpHistory(standing.queueType)) continue;
    const auto last = lastSample(db_, snapshot, standing.queueType);
    if (!differsFrom(standing, last)) continue;
    // Samples stay in recording order even if the clock steps back.
    const TimeMs recordedAt = last ? std::max(readAt, last->recordedAt + 1) : readAt;
    // With the last sample at 1000, a read at 990 is recorded at 1001 and a read at 5000 at 5000.
    db_.prepare(std::string(kInsertSample))
        .bind(snapshot.puuid)
        .bind(snapshot.region)
        .bind(standing.queueType)
        .bind(standing.tier)
        .bind(standing.rank)
        .bind(standing.lp)
        .bind(recordedAt)
        .run();
  }
  // The ID evidently exists, so an earlier note that it doesn't must go, or knownUnknown would
  // keep confirming it. The key comes from riotIdAsAsked, as in markUnknown and knownUnknown; one
  // from riotIdKey could miss the row.
  db_.prepare("DELETE FROM unknown_riot_ids WHERE region = ? AND riot_key = ?")
      .bind(snapshot.region)
      .bind(riotIdAsAsked(snapshot.riotId))
      .run();
  transaction.commit();
}

void SqliteStore::markUnknown(std::string_view region, const RiotId& id, TimeMs checkedAt) {
  const std::scoped_lock lock(mutex_);
  db_.prepare(std::string(kMarkUnknown)).bind(region).bind(riotIdAsAsked(id)).bind(checkedAt).run();
}

// The bound is inclusive: a check made at 5000 still counts for a since of 5000, but not for 5001.
// Older notes are ignored even before purge removes them.
bool SqliteStore::knownUnknown(std::string_view region, const RiotId& id, TimeMs since) {
  const std::scoped_lock lock(mutex_);
  auto query =
      db_.prepare("SELECT 1 FROM unknown_riot_ids WHERE region = ? AND riot_key = ? AND checked_at_ms >= ?");
  query.bind(region).bind(riotIdAsAsked(id)).bind(since);
  return query.step();
}

// Lets SQLite compare the whole list in one query. Three ids become "(?, ?), (?, ?), (?, ?)", each
// pair holding the index and the id; sorting by the index returns the missing ones in the caller's
// order, and an id given twice comes back twice.
std::vector<std::string> SqliteStore::missingMatches(std::span<const std::string> matchIds) {
  // VALUES with nothing behind it would be a syntax error.
  if (matchIds.empty()) return {};
  std::string asked;
  for (std::size_t i = 0; i < matchIds.size(); ++i) asked += (i == 0 ? "(?, ?)" : ", (?, ?)");
  const std::scoped_lock lock(mutex_);
  auto query =
      db_.prepare("SELECT column2 FROM (VALUES " + asked +
                  ") AS asked WHERE NOT EXISTS (SELECT 1 FROM matches WHERE match_id = asked.column2) "
                  "ORDER BY column1");
  for (std::size_t i = 0; i < matchIds.size(); ++i)
    query.bind(static_cast<std::int64_t>(i)).bind(matchIds[i]);
  std::vector<std::string> missing;
  while (query.step()) missing.push_back(query.text(0));
  return missing;
}

// The match row acts as the claim: whoever inserts it also writes the lines, in the same
// transaction, so a stored match is never seen without them. It also has to come first because the
// lines refer to it by foreign key.
void SqliteStore::saveMatch(std::string_view matchId, std::span<const MatchSummary> participants) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  db_.prepare("INSERT INTO matches (match_id, stored_at_ms) VALUES (?, strftime('%s', 'now') * 1000) "
              "ON CONFLICT DO NOTHING")
      .bind(matchId)
      .run();
  // Must directly follow the insert, since the count is that of the last statement. Zero means the
  // id was there already.
  if (db_.changes() == 0) return; // another worker stored it first
  for (const MatchSummary& line : participants) {
    db_.prepare(insertLineQuery())
        .bind(matchId)
        .bind(line.puuid)
        .bind(line.championName)
        .bind(std::int64_t{line.win})
        .bind(line.kills)
        .bind(line.deaths)
        .bind(line.assists)
        .bind(line.cs)
        .bind(line.durationS)
        .bind(line.queueId)
        .bind(line.gameStart)
        .bind(joinItems(line.items))
        .bind(line.teamId)
        .bind(line.gameName)
        .bind(line.tagLine)
        .bind(line.damageToChampions)
        .bind(line.goldEarned)
        .bind(line.position)
        .run();
  }
  transaction.commit();
}

// The match id breaks ties between games with the same start, which gives the list a fixed order
// that matchesBefore can continue from.
std::vector<MatchSummary> SqliteStore::recentMatches(std::string_view puuid, int limit) {
  const std::scoped_lock lock(mutex_);
  auto query =
      db_.prepare("SELECT " + std::string(kLineColumns) +
                  " FROM match_players WHERE puuid = ? ORDER BY game_start_ms DESC, match_id DESC LIMIT ?");
  query.bind(puuid).bind(limit);
  return lineRows(query);
}

// Tells two cases apart: empty optional when the player has no line for the given match, so there
// is no place to start from, and an empty vector when nothing older is stored. From a game that
// started at 2000 with id B, the next ones are a game at 2000 with id A and then one at 1500.
std::optional<std::vector<MatchSummary>> SqliteStore::matchesBefore(std::string_view puuid,
                                                                    std::string_view matchId, int limit) {
  const std::scoped_lock lock(mutex_);
  auto start = db_.prepare("SELECT game_start_ms FROM match_players WHERE puuid = ? AND match_id = ?");
  start.bind(puuid).bind(matchId);
  if (!start.step()) return std::nullopt;
  // Older in the order the lists use: by start, then by id.
  auto query = db_.prepare("SELECT " + std::string(kLineColumns) +
                           " FROM match_players WHERE puuid = ? AND (game_start_ms < ? OR (game_start_ms = ? "
                           "AND match_id < ?)) ORDER BY game_start_ms DESC, match_id DESC LIMIT ?");
  query.bind(puuid).bind(start.integer(0)).bind(start.integer(0)).bind(matchId).bind(limit);
  return lineRows(query);
}

// Lines that share a position, as older ones do at its default of 0, are ordered by puuid, so
// repeated calls answer alike.
std::vector<MatchSummary> SqliteStore::matchLines(std::string_view matchId) {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare("SELECT " + std::string(kLineColumns) +
                           " FROM match_players WHERE match_id = ? ORDER BY position, puuid");
  query.bind(matchId);
  return lineRows(query);
}

// The latest call wins, even if it names a later start than the stored one.
void SqliteStore::markFirstGame(std::string_view puuid, TimeMs gameStart) {
  const std::scoped_lock lock(mutex_);
  db_.prepare("INSERT INTO first_games (puuid, game_start_ms) VALUES (?, ?) ON CONFLICT (puuid) DO UPDATE "
              "SET game_start_ms = excluded.game_start_ms")
      .bind(puuid)
      .bind(gameStart)
      .run();
}

std::optional<TimeMs> SqliteStore::firstGame(std::string_view puuid) {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare("SELECT game_start_ms FROM first_games WHERE puuid = ?");
  query.bind(puuid);
  if (!query.step()) return std::nullopt;
  return query.integer(0);
}

namespace {

// Gives the shared budget functions access to the rows through this connection. It neither locks
// nor opens transactions: the methods that create one hold mutex_ and decide whether the changes
// are committed.
class SqliteBudgetRows final : public BudgetRows {
public:
  explicit SqliteBudgetRows(sqlite::Database& db) : db_(db) {}

  // The key is bound once for each of the query's four parameters. A row is expected even for a
  // bucket without entries, with NULL in place of what it lacks: the first two columns then become
  // empty and the last two 0.
  Bucket bucket(const std::string& key) override {
    auto row = db_.prepare(std::string(kBucketState));
    row.bind(key).bind(key).bind(key).bind(key);
    if (!row.step()) throw StoreUnavailable("the budget answered nothing");
    return {row.isNull(0) ? std::nullopt : std::optional<std::string>(row.text(0)),
            row.isNull(1) ? std::nullopt : std::optional<TimeMs>(row.integer(1)),
            row.isNull(2) ? 0 : row.integer(2), row.isNull(3) ? 0 : row.integer(3)};
  }
  std::optional<TimeMs> callInstant(const std::string& key, std::int64_t number) override {
    // The qualified name is needed; without it the call would resolve to this member itself.
    return service::callInstant(db_, key, number);
  }
  void countCall(const std::string& key, std::int64_t number, TimeMs at, TimeMs own) override {
    db_.prepare(std::string(kCountCall)).bind(key).bind(number).bind(at).bind(own).run();
  }
  // Values are bound in the order of the parameters, and here the instant comes before the key and
  // number, unlike in countCall.
  void callAnswered(const std::string& key, std::int64_t number, TimeMs answeredAt) override {
    db_.prepare(std::string(kCallAnswered)).bind(answeredAt).bind(key).bind(number).run();
  }
  std::vector<Call> callsFrom(const std::string& key, std::int64_t number) override {
    auto rows = db_.prepare(std::string(kCallsFrom));
    rows.bind(key).bind(number);
    std::vector<Call> calls;
    while (rows.step()) calls.push_back({rows.integer(0), rows.integer(1), rows.integer(2)});
    return calls;
  }
  void setCallInstant(const std::string& key, std::int64_t number, TimeMs at) override {
    db_.prepare(std::string(kSetCallInstant)).bind(at).bind(key).bind(number).run();
  }
  void forgetCall(const std::string& key, std::int64_t number, TimeMs olderThan) override {
    db_.prepare(std::string(kForgetCall)).bind(key).bind(number).bind(olderThan).run();
  }

private:
  sqlite::Database& db_;
};

} // namespace

TimeMs SqliteStore::riotBudgetRoomAt(const BudgetBucket& bucket, int calls, TimeMs now) {
  const std::scoped_lock lock(mutex_);
  SqliteBudgetRows rows(db_);
  return budgetRoomAt(rows, bucket, calls, now);
}

// Taking the budget is all or nothing across the buckets. The write lock is held from before the
// first count is read, so two instances can't both take the last free call.
BudgetAnswer SqliteStore::takeRiotBudget(std::span<const BudgetBucket> buckets, TimeMs now) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  SqliteBudgetRows rows(db_);
  auto answer = takeBudget(rows, buckets, now);
  // Without a grant nothing is committed, so anything takeBudget wrote on the way to its refusal
  // is not kept.
  if (answer.granted) transaction.commit();
  return answer;
}

void SqliteStore::riotCallAnswered(std::span<const BudgetBucket> buckets, const CountedCall& call,
                                   TimeMs answeredAt) {
  const std::scoped_lock lock(mutex_);
  Transaction transaction(db_);
  SqliteBudgetRows rows(db_);
  // Bucket and call number belong together by index, so both lists must have the same order. The
  // shorter one ends the loop: three buckets with two numbers handle two.
  for (std::size_t i = 0; i < std::min(buckets.size(), call.numbers.size()); ++i)
    answerCall(rows, buckets[i].key, call.numbers[i], answeredAt);
  transaction.commit();
}

void SqliteStore::rememberRiotLimits(std::string_view bucket, std::span<const RateWindow> windows) {
  const std::scoped_lock lock(mutex_);
  db_.prepare("INSERT INTO riot_limits (bucket, windows) VALUES (?, ?) ON CONFLICT (bucket) DO UPDATE SET "
              "windows = excluded.windows")
      .bind(bucket)
      .bind(joinWindows(windows))
      .run();
}

// For each bucket, used runs parallel to windows: entry i counts the calls within window i. A
// window whose span is 10000 ms, asked at 100000, counts from 90000 on.
std::vector<BucketUsage> SqliteStore::riotBudgetUsage(TimeMs now) {
  const std::scoped_lock lock(mutex_);
  auto rows = db_.prepare(std::string(kBudgetBuckets));
  rows.bind(now).bind(now);
  std::vector<BucketUsage> usage;
  while (rows.step()) {
    BucketUsage bucket{rows.text(0), splitWindows(rows.text(1)), {}, rows.integer(2)};
    for (const RateWindow& window : bucket.windows) {
      auto counting = db_.prepare(std::string(kCallsCounting));
      counting.bind(bucket.key).bind(now - windowSpanMs(window));
      bucket.used.push_back(counting.step() ? static_cast<int>(counting.integer(0)) : 0);
    }
    usage.push_back(std::move(bucket));
  }
  return usage;
}

// A pause can be extended but not cut short: with 5000 stored, a new end of 4000 leaves 5000 and
// one of 6000 moves it.
void SqliteStore::pauseRiotBucket(std::string_view bucket, TimeMs /*now*/, TimeMs until) {
  const std::scoped_lock lock(mutex_);
  db_.prepare("INSERT INTO riot_pauses (bucket, until_ms) VALUES (?, ?) ON CONFLICT (bucket) DO UPDATE SET "
              "until_ms = max(until_ms, excluded.until_ms)")
      .bind(bucket)
      .bind(until)
      .run();
}

// Each step and each page of matches takes the store on its own, so that
// other calls wait for one of them at most.
void SqliteStore::purge(const PurgeBefore& before) {
  // Locks for one statement only, so the mutex is free again between steps.
  const auto step = [&](std::string_view statement, TimeMs bound) {
    const std::scoped_lock lock(mutex_);
    db_.prepare(std::string(statement)).bind(bound).run();
  };
  step(kPurgeJobs, before.jobsBefore);
  step(kPurgeUnknown, before.unknownBefore);
  // Together with the empty id, a starting point that sorts before any stored match. From here on,
  // the pair marks the last match of the page just deleted.
  TimeMs afterAt = std::numeric_limits<TimeMs>::min();
  std::string afterId;
  for (bool more = true; more;) {
    {
      const std::scoped_lock lock(mutex_);
      Transaction transaction(db_);
      auto page = db_.prepare(std::string(kPurgeMatchPage));
      page.bind(before.matchesBefore).bind(afterAt).bind(afterId).bind(std::int64_t{kPurgePage});
      TimeMs lastAt = afterAt;
      std::string lastId = afterId;
      int rows = 0;
      // Reads the page to its end before anything is deleted; the last row seen becomes the upper
      // bound of the deletion.
      for (; page.step(); ++rows) {
        lastId = page.text(0);
        lastAt = page.integer(1);
      }
      // Leaves the whole loop, with nothing written in this transaction.
      if (rows == 0) break;
      // Lines go before their matches, because they refer to them and foreign keys are enforced.
      // Both statements get the same bounds, from the previous page's last match to this page's.
      for (const auto statement : {kPurgePageLines, kPurgePageMatches})
        db_.prepare(std::string(statement)).bind(afterAt).bind(afterId).bind(lastAt).bind(lastId).run();
      transaction.commit();
      afterAt = lastAt;
      afterId = lastId;
      // A page that isn't full was the last one. If the matches fill exactly two pages, a third
      // round finds no rows and ends the loop above.
      more = rows == kPurgePage;
    }
    // The mutex is not fair: without a pause the next page would take it
    // again before a waiting request could.
    std::this_thread::sleep_for(kPurgePagePause);
  }
  step(kPurgeCallLog, before.budgetBefore);
  step(kPurgePauses, before.budgetBefore);
}

// Reads a table the constructor's migration has created, so the query exercises the real database.
// A count yields a row even for an empty table; getting none means the database did not answer.
// The check waits for the mutex like other calls, so a long-running one delays it.
void SqliteStore::checkHealth() {
  const std::scoped_lock lock(mutex_);
  auto query = db_.prepare("SELECT count(*) FROM schema_migrations");
  if (!query.step()) throw StoreUnavailable("the database answered nothing");
}

} // namespace quillmere::service
