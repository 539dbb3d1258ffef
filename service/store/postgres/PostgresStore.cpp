/*
 * Keeps jobs, players, matches and the Riot call budget in PostgreSQL. Work of several statements
 * goes through inTransaction, and lookups of one prepared statement go through reading; both
 * borrow a pooled connection and may run their lambda again on a new one if the first broke. The
 * row helpers read columns by position, so they must change together with the column lists of the
 * queries. Advisory locks make instances take turns on a job, a player or a budget bucket, and
 * clocks decides whose time leases and budget instants are kept in. The constructor migrates the
 * schema before the store can be used.
 */
#include "store/postgres/PostgresStore.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

#include <pqxx/nontransaction>
#include <pqxx/pqxx>

#include "store/BudgetLoop.h"
#include "store/BudgetQueries.h"
#include "store/ItemList.h"
#include "store/JobQueries.h"
#include "store/MatchQueries.h"
#include "store/PlayerQueries.h"
#include "store/postgres/PostgresMigrations.h"
#include "store/postgres/PostgresStatements.h"

namespace quillmere::service {
namespace {

// libpqxx 6 takes parameters as std::string.
std::string text(std::string_view value) {
  return std::string(value);
}

namespace statement = postgres::statement;

// libpqxx 6 knows no std::optional: a null field reads as absent, and an
// absent value is bound as a null text (the server reads a present one's
// text as the column's type).
template <typename T> std::optional<T> optionalField(const pqxx::field& field) {
  // The null check must come first, because as<T>() throws on a null field.
  if (field.is_null()) return std::nullopt;
  return field.as<T>();
}

// The first half of binding an optional number: the returned text owns the characters that orNull
// then points at, so the caller keeps it in a named variable until the statement has run.
std::optional<std::string> textOf(const std::optional<std::int64_t>& number) {
  if (!number) return std::nullopt;
  return std::to_string(*number);
}

// A null pointer is bound as SQL NULL, while an empty text stays an empty text. The pointer is
// good only as long as the argument lives.
const char* orNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// One row of kLineColumns.
MatchSummary lineRow(const pqxx::row& row) {
  // The indexes follow the order of kLineColumns. Columns 12 to 16 may be null and are read as
  // optional; a null in one of the others would throw.
  MatchSummary line;
  line.matchId = row[0].as<std::string>();
  line.puuid = row[1].as<std::string>();
  line.championName = row[2].as<std::string>();
  line.win = row[3].as<bool>();
  line.kills = row[4].as<std::int64_t>();
  line.deaths = row[5].as<std::int64_t>();
  line.assists = row[6].as<std::int64_t>();
  line.cs = row[7].as<std::int64_t>();
  line.durationS = row[8].as<double>();
  line.queueId = row[9].as<std::int64_t>();
  line.gameStart = row[10].as<std::int64_t>();
  line.items = splitItems(row[11].as<std::string>());
  line.teamId = optionalField<std::int64_t>(row[12]);
  line.gameName = optionalField<std::string>(row[13]);
  line.tagLine = optionalField<std::string>(row[14]);
  line.damageToChampions = optionalField<std::int64_t>(row[15]);
  line.goldEarned = optionalField<std::int64_t>(row[16]);
  line.position = row[17].as<int>();
  return line;
}

// Keeps the order the statement sorted by; no rows give an empty list.
std::vector<MatchSummary> lineRows(const pqxx::result& rows) {
  std::vector<MatchSummary> lines;
  for (const auto& row : rows) lines.push_back(lineRow(row));
  return lines;
}

// Reads one row in the order of kJobColumns. A kind or state whose name the program does not know
// makes the job read as absent instead of throwing.
std::optional<Job> jobRow(const pqxx::row& row) {
  const auto kind = jobKindNamed(row[1].as<std::string>());
  const auto state = jobStateNamed(row[6].as<std::string>());
  if (!kind || !state) return std::nullopt;
  Job job;
  job.id = row[0].as<std::int64_t>();
  job.request.kind = *kind;
  job.request.region = row[2].as<std::string>();
  job.request.riotId = {row[3].as<std::string>(), row[4].as<std::string>()};
  job.request.puuid = row[5].as<std::string>();
  job.state = *state;
  job.error = row[7].as<std::string>();
  job.attempts = row[8].as<int>();
  job.request.client = row[9].as<std::string>();
  job.request.beforeMatch = row[10].as<std::string>();
  job.request.count = row[11].as<int>();
  return job;
}

// The first hash keeps job locks apart from the budget's locks, the second picks the key. The lock
// ends with the transaction, so no unlock is needed, and taking it twice in one transaction does
// no harm. Two keys with the same hash merely wait for each other.
void lockJobKey(pqxx::work& transaction, const std::string& key) {
  transaction.exec_params("SELECT pg_advisory_xact_lock(hashtext('quillmere job'), hashtext($1))", key);
}

// No row means no such job, or nothing to claim when the row comes from claimJob's UPDATE.
std::optional<Job> firstJob(const pqxx::result& rows) {
  if (rows.empty()) return std::nullopt;
  return jobRow(rows[0]);
}

// Expects tier, division, LP and recording time in this order, as kLastSample selects them.
LpSample sampleRow(const pqxx::row& row) {
  return {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::int64_t>(),
          row[3].as<std::int64_t>()};
}

// Runs inside savePlayer's transaction, after the account's row is locked, so another save of this
// player cannot add a sample between this read and the insert that depends on it.
std::optional<LpSample> lastSample(pqxx::work& transaction, const PlayerSnapshot& snapshot,
                                   std::string_view queueType) {
  const auto rows =
      transaction.exec_params(dollars(kLastSample), snapshot.puuid, snapshot.region, text(queueType));
  if (rows.empty()) return std::nullopt;
  return sampleRow(rows[0]);
}

// The rows of statement::kPlayerBy…: the player, then its standings, then
// each standing's samples, oldest first.
std::optional<Player> playerFromRows(const pqxx::result& rows) {
  // The player's row is sorted first, and the other parts are drawn from it, so an empty result
  // means the player was not found.
  if (rows.empty()) return std::nullopt;
  const auto& first = rows[0];
  // Columns 0 and 1 are the part and the position; t1 to t4 are 2 to 5 and n1 to n3 are 6 to 8.
  // The ranks start empty and are filled below.
  Player player{first[2].as<std::string>(),
                first[3].as<std::string>(),
                {first[4].as<std::string>(), first[5].as<std::string>()},
                first[6].as<std::int64_t>(),
                first[7].as<std::int64_t>(),
                first[8].as<std::int64_t>(),
                {}};
  std::vector<int> positions; // of player.ranks, in the same order
  for (const auto& row : rows) {
    // Rows are sorted by part, so every standing is in player.ranks before the first sample looks
    // for its own.
    const int part = row[0].as<int>();
    const int position = row[1].as<int>();
    if (part == 1) {
      positions.push_back(position);
      player.ranks.push_back(
          {Standing{row[2].as<std::string>(), row[3].as<std::string>(), row[4].as<std::string>(),
                    row[6].as<std::int64_t>(), row[7].as<std::int64_t>(), row[8].as<std::int64_t>()},
           {}});
    } else if (part == 2) {
      // A position is not an index: with standings stored at positions 0 and 2, a sample of
      // position 2 belongs to player.ranks[1].
      const auto at = std::find(positions.begin(), positions.end(), position);
      // A sample whose standing is not among the ranks has nowhere to go and is passed over.
      if (at == positions.end()) continue;
      auto& rank = player.ranks[static_cast<std::size_t>(at - positions.begin())];
      // The query returns samples for each standing's queue; those of queues without a tracked
      // history are dropped here. The rest arrive by recording time, so appending keeps them
      // oldest first.
      if (tracksLpHistory(rank.standing.queueType))
        rank.history.push_back({row[3].as<std::string>(), row[4].as<std::string>(), row[6].as<std::int64_t>(),
                                row[7].as<TimeMs>()});
    }
  }
  return player;
}

// Each bucket is counted under its own lock, taken in one order by every
// caller so that no two wait on each other.
std::vector<std::size_t> lockBuckets(pqxx::work& transaction, std::span<const BudgetBucket> buckets) {
  // Sorts indexes rather than the buckets, so callers can still match a bucket with data held at
  // the same place in another list. Keys "b" and "a" give the order 1, 0.
  std::vector<std::size_t> order(buckets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return buckets[a].key < buckets[b].key; });
  for (const std::size_t i : order)
    transaction.exec_params("SELECT pg_advisory_xact_lock(hashtext('quillmere riot budget'), hashtext($1))",
                            buckets[i].key);
  // Callers may walk the buckets in this order or ignore it; the locks are held until the
  // transaction ends either way.
  return order;
}

} // namespace

// Runs `work` in one transaction and commits when it returns, also when it returns early. If it
// throws, the transaction's destructor rolls everything back. Since the pool may run the lambda a
// second time, `work` should build its result afresh on each run.
template <typename Work> auto PostgresStore::inTransaction(Work work) {
  using Result = std::invoke_result_t<Work, pqxx::work&>;
  // A void result cannot be held in an optional, so that case has a branch of its own.
  if constexpr (std::is_void_v<Result>) {
    connections_.run([&](pqxx::connection& connection) {
      pqxx::work transaction(connection);
      work(transaction);
      transaction.commit();
    });
  } else {
    // Filled by the run that succeeded; a second run overwrites what the first left. When `work`
    // itself returns an optional, the outer one still holds a value, even if the inner one is
    // empty.
    std::optional<Result> result;
    connections_.run([&](pqxx::connection& connection) {
      pqxx::work transaction(connection);
      result = work(transaction);
      transaction.commit();
    });
    // Always set here, because run either completes the lambda or throws.
    return std::move(*result);
  }
}

// For work made of one statement: without BEGIN and COMMIT it costs one round trip, and the
// statement still sees a single snapshot. Two statements in one `read` could see different states,
// so those belong in inTransaction.
template <typename Read> auto PostgresStore::reading(Read read) {
  std::optional<std::invoke_result_t<Read, pqxx::nontransaction&>> result;
  connections_.run([&](pqxx::connection& connection) {
    pqxx::nontransaction single(connection);
    result = read(single);
  });
  return std::move(*result);
}

// Pairs the caller's instant with the one the database should work by. With TimeSource::caller the
// two are equal and no query is sent; otherwise the database's clock is asked, so instances whose
// own clocks disagree still share one time.
PostgresStore::Clocks PostgresStore::clocks(pqxx::work& transaction, TimeMs callerNow) const {
  if (time_ == TimeSource::caller) return {callerNow, callerNow};
  return {callerNow, transaction.exec_prepared(statement::kDatabaseNow)[0][0].as<TimeMs>()};
}

// The health check gets a pool of one connection for itself, so it does not wait behind operations
// that keep the main pool busy. It needs no prepared statements and therefore passes no set-up
// function.
PostgresStore::PostgresStore(const std::string& conninfo, std::size_t connections,
                             postgres::ConnectionLimits limits, TimeSource time)
    : time_(time), connections_(conninfo, connections, limits, postgres::prepareStatements),
      health_(conninfo, 1, limits) {
  // A failed migration throws out of the constructor, so no store exists on a schema that is not
  // up to date.
  migrateSchema(conninfo, limits);
}

// On a connection of its own without the bound on one operation: a large
// database's migration may take long, and a start cut short by the bound
// would only be tried again and cut short again.
void PostgresStore::migrateSchema(const std::string& conninfo, const postgres::ConnectionLimits& limits) {
  try {
    // Connecting itself stays bounded by the limits; just the statement timeout is lifted next.
    pqxx::connection connection(postgres::withLimits(conninfo, limits));
    // Sent outside a transaction so that the setting holds for the whole session and no rollback
    // can undo it. The temporary ends with this line, which matters because libpqxx allows one
    // open transaction object per connection and migrate opens its own.
    pqxx::nontransaction(connection).exec("SET statement_timeout = 0");
    (void)postgres::migrate(connection);
  } catch (const pqxx::broken_connection& error) {
    // Callers see the same exception as when an operation cannot reach the database. Errors of the
    // SQL itself pass through unchanged.
    throw StoreUnavailable(std::string("postgresql: ") + error.what());
  }
}

// Joins a pending job for the same thing or queues a new one. The answer holds the job's id, 0
// when there is none, then whether a row was added, whether the queue was full, and whether
// `admit` refused.
Enqueued PostgresStore::enqueueJob(const JobRequest& request, TimeMs now, int maxQueued,
                                   const Admission& admit) {
  const std::string key = request.dedupeKey();
  return inTransaction([&](pqxx::work& transaction) {
    // Enqueues of one thing take turns, so none can miss a job another
    // has just made; the unique index stands behind this all the same.
    lockJobKey(transaction, key);
    // jobFoundPlayer takes this same lock on the puuid, so a job cannot be tied to the player
    // while this call decides whether one exists. The dedupe key is always locked before the
    // puuid.
    if (!request.puuid.empty()) lockJobKey(transaction, request.puuid);
    // A history job joins no other job of the player, nor they it.
    const std::string playerOf = request.kind == JobKind::history ? std::string() : request.puuid;
    const auto existing =
        transaction.exec_params(dollars(kPendingJobFor), key, now, playerOf, request.region);
    // Checked before the queue's bound and before `admit`, so joining an existing job works even
    // when the queue is full.
    if (!existing.empty()) return Enqueued{existing[0][0].as<std::int64_t>(), false, false};
    // A bound of 0 or less means no limit. With a bound of 3, the third waiting job is accepted
    // and the fourth is refused.
    if (maxQueued > 0 && transaction.exec1(std::string(kQueuedCount))[0].as<int>() >= maxQueued)
      return Enqueued{0, false, true};
    // Asked last, when no job can be joined and the queue has room, so callers are not charged for
    // a request that ends earlier. An empty function admits everyone.
    if (admit && !admit()) return Enqueued{0, false, false, true};
    const auto inserted = transaction.exec_params(
        "INSERT INTO jobs (kind, region, game_name, tag_line, puuid, before_match, match_count, dedupe_key, "
        "status, created_at_ms, updated_at_ms, client) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 'queued', $9, "
        "$9, "
        "$10) RETURNING id",
        text(nameOf(request.kind)), request.region, request.riotId.gameName, request.riotId.tagLine,
        request.puuid, request.beforeMatch, request.count, key, now, request.client);
    return Enqueued{inserted[0][0].as<std::int64_t>(), true, false};
  });
}

// Picks the next job, marks it running and counts the attempt in one statement. SKIP LOCKED lets
// workers claiming at the same moment pass over each other's row instead of waiting for it or
// taking it twice.
std::optional<Job> PostgresStore::claimJob(std::string_view worker, TimeMs now, TimeMs leaseUntil) {
  return inTransaction([&](pqxx::work& transaction) {
    const Clocks at = clocks(transaction, now);
    // The placeholder inside kNextJob is numbered from 4, after the three of the UPDATE, and takes
    // the database's time. The lease is stored on that clock too, while updated_at_ms keeps the
    // caller's `now`.
    return firstJob(transaction.exec_params(
        "UPDATE jobs SET status = 'running', lease_owner = $1, lease_until_ms = $2, attempts = attempts + 1, "
        "updated_at_ms = $3 WHERE id = (" +
            dollars(kNextJob, 4) + " FOR UPDATE SKIP LOCKED) RETURNING " + std::string(kJobColumns),
        text(worker), at.onDatabase(leaseUntil), now, at.database));
  });
}

// Extends the lease only while the job still runs under this worker. False tells the worker that
// the job is no longer its own, for example because another one has claimed it since.
bool PostgresStore::renewLease(std::int64_t jobId, std::string_view worker, TimeMs now, TimeMs leaseUntil) {
  return inTransaction([&](pqxx::work& transaction) {
    return transaction
               .exec_params("UPDATE jobs SET lease_until_ms = $1 WHERE id = $2 AND lease_owner = $3 AND "
                            "status = 'running'",
                            clocks(transaction, now).onDatabase(leaseUntil), jobId, text(worker))
               .affected_rows() > 0;
  });
}

// The owner and the running state are checked in the UPDATE itself, so a worker that lost its
// lease cannot overwrite the outcome of the one that took over; it gets false. Clearing the lease
// leaves no owner on a job that has ended.
bool PostgresStore::finishJob(std::int64_t jobId, std::string_view worker, JobState outcome,
                              std::string_view error, TimeMs now) {
  return inTransaction([&](pqxx::work& transaction) {
    return transaction
               .exec_params("UPDATE jobs SET status = $1, error = $2, lease_owner = NULL, lease_until_ms = "
                            "NULL, updated_at_ms = $3 WHERE id = $4 AND lease_owner = $5 AND status = "
                            "'running'",
                            text(nameOf(outcome)), text(error), now, jobId, text(worker))
               .affected_rows() > 0;
  });
}

// Puts the job back in the queue and takes back the attempt that claimJob counted: 1 goes back to
// 0, and the count never drops below 0. If the job has passed to another worker, nothing changes.
void PostgresStore::releaseJob(std::int64_t jobId, std::string_view worker, TimeMs now) {
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params(
        "UPDATE jobs SET status = 'queued', attempts = greatest(attempts - 1, 0), lease_owner = NULL, "
        "lease_until_ms = NULL, updated_at_ms = $1 WHERE id = $2 AND lease_owner = $3 AND status = "
        "'running'",
        now, jobId, text(worker));
  });
}

std::optional<Job> PostgresStore::findJob(std::int64_t jobId) {
  return reading([&](pqxx::nontransaction& single) {
    return firstJob(single.exec_prepared(statement::kFindJob, jobId));
  });
}

std::optional<std::int64_t> PostgresStore::latestJobFor(std::string_view region, std::string_view puuid) {
  return reading([&](pqxx::nontransaction& single) -> std::optional<std::int64_t> {
    const auto rows = single.exec_prepared(statement::kLatestJobFor, text(puuid), text(region));
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<std::int64_t>();
  });
}

// Called once a job has learned whose player it fetches. If another job is already fetching that
// player, its id is returned and this job's row is left alone; otherwise the puuid is written to
// this job and nothing is returned.
std::optional<std::int64_t> PostgresStore::jobFoundPlayer(std::int64_t jobId, std::string_view puuid,
                                                          TimeMs now) {
  return inTransaction([&](pqxx::work& transaction) -> std::optional<std::int64_t> {
    // Takes turns with refreshes of the player being queued.
    lockJobKey(transaction, std::string(puuid));
    // Leases are on the database's clock.
    const auto other = transaction.exec_params(dollars(kOtherFetchingJobFor), text(puuid), jobId, jobId,
                                               clocks(transaction, now).database);
    if (!other.empty()) return other[0][0].as<std::int64_t>();
    // Written under the player's lock, so an enqueue that waits for the lock finds this job by its
    // puuid afterwards.
    transaction.exec_params("UPDATE jobs SET puuid = $1 WHERE id = $2", text(puuid), jobId);
    return std::nullopt;
  });
}

// Not a pure read: the same statement moves the account to the asked region if it was at another
// one. Sent without a transaction, that change commits with the statement.
std::optional<Player> PostgresStore::findPlayer(std::string_view region, const RiotId& id) {
  return reading([&](pqxx::nontransaction& single) {
    return playerFromRows(single.exec_prepared(statement::kPlayerByRiotId, text(region), riotIdKey(id)));
  });
}

// Reads the summoner of the region the account is at now, where findPlayer goes by the region it
// is given.
std::optional<Player> PostgresStore::findPlayerByPuuid(std::string_view puuid) {
  return reading([&](pqxx::nontransaction& single) {
    return playerFromRows(single.exec_prepared(statement::kPlayerByPuuid, text(puuid)));
  });
}

std::optional<std::string> PostgresStore::playerRegion(std::string_view puuid) {
  return reading([&](pqxx::nontransaction& single) -> std::optional<std::string> {
    const auto rows = single.exec_prepared(statement::kPlayerRegion, text(puuid));
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<std::string>();
  });
}

void PostgresStore::savePlayer(const PlayerSnapshot& snapshot, TimeMs fetchedAt) {
  inTransaction([&](pqxx::work& transaction) {
    // The account's upsert locks its row: two saves of one player, in one
    // region or two, take turns, and the later one sees what the first wrote.
    const TimeMs readAt = snapshot.readAt > 0 ? snapshot.readAt : fetchedAt;
    // Goes first for the sake of its row lock; everything below relies on it.
    transaction.exec_params(dollars(kSaveAccountRow), snapshot.puuid, snapshot.region,
                            snapshot.riotId.gameName, snapshot.riotId.tagLine, riotIdKey(snapshot.riotId),
                            readAt);
    // No row back means the summoner was not written. The return still reaches the commit in
    // inTransaction, so what the account's upsert wrote is kept, while standings and samples stay
    // as they are.
    if (transaction
            .exec_params(dollars(kSaveSummonerRow), snapshot.puuid, snapshot.region, snapshot.profileIconId,
                         snapshot.summonerLevel, fetchedAt, readAt)
            .empty())
      return; // a newer fetch of the region is stored already
    // Standings are replaced as a whole, so a queue missing from the new snapshot disappears.
    // Their index in the snapshot becomes the position that playerFromRows pairs samples by. LP
    // samples are not deleted.
    transaction.exec_params(dollars(kDeleteStandings), snapshot.puuid, snapshot.region);
    for (std::size_t position = 0; position < snapshot.standings.size(); ++position) {
      const Standing& standing = snapshot.standings[position];
      transaction.exec_params(dollars(kInsertStanding), snapshot.puuid, snapshot.region,
                              static_cast<int>(position), standing.queueType, standing.tier, standing.rank,
                              standing.lp, standing.wins, standing.losses);
      if (!tracksLpHistory(standing.queueType)) continue;
      const auto last = lastSample(transaction, snapshot, standing.queueType);
      // A sample is added only when the standing changed, so repeated refreshes without a game in
      // between do not fill the history.
      if (!differsFrom(standing, last)) continue;
      // Samples stay in recording order even if the clock steps back.
      const TimeMs recordedAt = last ? std::max(readAt, last->recordedAt + 1) : readAt;
      // With the last sample at 5000, a fetch read at 4990 is recorded at 5001, and one read at
      // 6000 keeps 6000.
      transaction.exec_params(dollars(kInsertSample), snapshot.puuid, snapshot.region, standing.queueType,
                              standing.tier, standing.rank, standing.lp, recordedAt);
    }
    // The player exists after all, so the mark left by markUnknown goes. It must use
    // riotIdAsAsked, the form markUnknown and knownUnknown use, and not the riotIdKey stored with
    // the account.
    transaction.exec_params("DELETE FROM unknown_riot_ids WHERE region = $1 AND riot_key = $2",
                            snapshot.region, riotIdAsAsked(snapshot.riotId));
  });
}

// Stores a spelling that led to the player under another name. findPlayer's statement falls back
// on it when no account in the region has that key as its current one.
void PostgresStore::rememberRiotId(std::string_view region, const RiotId& typed, const RiotId& current,
                                   std::string_view puuid) {
  const std::string key = riotIdKey(typed);
  const std::string currentKey = riotIdKey(current);
  if (key == currentKey) return; // found by its own Riot ID
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params(dollars(kRememberRiotId), text(region), key, text(puuid), currentKey);
  });
}

void PostgresStore::markUnknown(std::string_view region, const RiotId& id, TimeMs checkedAt) {
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params(dollars(kMarkUnknown), text(region), riotIdAsAsked(id), checkedAt);
  });
}

// A mark counts if it was made at `since` or later: with `since` at 1000, one from 1000 still
// counts and one from 999 does not.
bool PostgresStore::knownUnknown(std::string_view region, const RiotId& id, TimeMs since) {
  return reading([&](pqxx::nontransaction& single) {
    return !single.exec_prepared(statement::kKnownUnknown, text(region), riotIdAsAsked(id), since).empty();
  });
}

std::vector<std::string> PostgresStore::missingMatches(std::span<const std::string> matchIds) {
  // Nothing asked needs no connection and no round trip.
  if (matchIds.empty()) return {};
  return reading([&](pqxx::nontransaction& single) {
    std::vector<std::string> missing;
    // The ids come back in the order they were asked for, and an id asked for twice is listed
    // twice if it is missing.
    for (const auto& row : single.exec_prepared(statement::kMissingMatches, postgres::textArray(matchIds)))
      missing.push_back(row[0].as<std::string>());
    return missing;
  });
}

void PostgresStore::saveMatch(std::string_view matchId, std::span<const MatchSummary> participants) {
  inTransaction([&](pqxx::work& transaction) {
    // This insert decides who stores the match. A second worker's insert waits for the first one's
    // transaction, then returns no row if that committed, or goes ahead if it rolled back. The
    // lines share the transaction, so no reader sees the match without them.
    const auto stored = transaction.exec_params("INSERT INTO matches (match_id, stored_at_ms) VALUES ($1, "
                                                "(extract(epoch FROM now()) * 1000)::bigint) "
                                                "ON CONFLICT DO NOTHING RETURNING match_id",
                                                text(matchId));
    if (stored.empty()) return; // another worker stored it first
    for (const MatchSummary& line : participants) {
      // These three must stay named variables: orNull passes pointers into them, which have to be
      // valid until exec_params returns.
      const auto teamId = textOf(line.teamId);
      const auto damage = textOf(line.damageToChampions);
      const auto gold = textOf(line.goldEarned);
      transaction.exec_params(dollars(insertLineQuery()), text(matchId), line.puuid, line.championName,
                              line.win, line.kills, line.deaths, line.assists, line.cs, line.durationS,
                              line.queueId, line.gameStart, joinItems(line.items), orNull(teamId),
                              orNull(line.gameName), orNull(line.tagLine), orNull(damage), orNull(gold),
                              line.position);
    }
  });
}

std::vector<MatchSummary> PostgresStore::recentMatches(std::string_view puuid, int limit) {
  return reading([&](pqxx::nontransaction& single) {
    return lineRows(single.exec_prepared(statement::kRecentMatches, text(puuid), limit));
  });
}

std::optional<std::vector<MatchSummary>> PostgresStore::matchesBefore(std::string_view puuid,
                                                                      std::string_view matchId, int limit) {
  return reading([&](pqxx::nontransaction& single) -> std::optional<std::vector<MatchSummary>> {
    const auto rows = single.exec_prepared(statement::kMatchesBefore, text(puuid), text(matchId), limit);
    // Three outcomes: no row means the player has no line in that match, a single row of nulls
    // means there is no older game, and anything else is the page of older games. The first gives
    // nothing, the second an empty list.
    if (rows.empty()) return std::nullopt;
    if (rows[0][0].is_null()) return std::vector<MatchSummary>{};
    return lineRows(rows);
  });
}

std::vector<MatchSummary> PostgresStore::matchLines(std::string_view matchId) {
  return reading([&](pqxx::nontransaction& single) {
    return lineRows(single.exec_prepared(statement::kMatchLines, text(matchId)));
  });
}

// A later call replaces the stored instant, whether it is earlier or later than the one before.
void PostgresStore::markFirstGame(std::string_view puuid, TimeMs gameStart) {
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params("INSERT INTO first_games (puuid, game_start_ms) VALUES ($1, $2) ON CONFLICT "
                            "(puuid) DO UPDATE SET game_start_ms = excluded.game_start_ms",
                            text(puuid), gameStart);
  });
}

std::optional<TimeMs> PostgresStore::firstGame(std::string_view puuid) {
  return reading([&](pqxx::nontransaction& single) -> std::optional<TimeMs> {
    const auto rows = single.exec_prepared(statement::kFirstGame, text(puuid));
    if (rows.empty()) return std::nullopt;
    return rows[0][0].as<TimeMs>();
  });
}

namespace {

// One counted call's instant, nothing when it is gone.
std::optional<TimeMs> callInstant(pqxx::work& transaction, const std::string& bucket, std::int64_t number) {
  const auto found = transaction.exec_params(dollars(kCallInstant), bucket, number);
  if (found.empty()) return std::nullopt;
  return found[0][0].as<TimeMs>();
}

} // namespace

namespace {

// Lets the budget rules, which know only BudgetRows, work on PostgreSQL. It borrows the
// transaction and never commits, so all it writes takes effect, or is undone, together with the
// caller's operation.
class PostgresBudgetRows final : public BudgetRows {
public:
  explicit PostgresBudgetRows(pqxx::work& transaction) : transaction_(transaction) {}

  Bucket bucket(const std::string& key) override {
    // exec_params1 throws unless exactly one row comes back, so the statement has to yield a row
    // for a bucket that has never been used too. Its fields may then be null: the first two read
    // as absent, the last two as 0.
    const auto row = transaction_.exec_params1(dollars(kBucketState), key, key, key, key);
    return {row[0].is_null() ? std::nullopt : std::optional<std::string>(row[0].as<std::string>()),
            row[1].is_null() ? std::nullopt : std::optional<TimeMs>(row[1].as<TimeMs>()),
            row[2].is_null() ? 0 : row[2].as<std::int64_t>(), row[3].is_null() ? 0 : row[3].as<TimeMs>()};
  }
  std::optional<TimeMs> callInstant(const std::string& key, std::int64_t number) override {
    // Qualified because the bare name would find this member function instead of the free one.
    return service::callInstant(transaction_, key, number);
  }
  void countCall(const std::string& key, std::int64_t number, TimeMs at, TimeMs own) override {
    transaction_.exec_params(dollars(kCountCall), key, number, at, own);
  }
  void callAnswered(const std::string& key, std::int64_t number, TimeMs answeredAt) override {
    // Values are bound in the order of the statement's placeholders, so here and in setCallInstant
    // the instant comes before the key, unlike in countCall.
    transaction_.exec_params(dollars(kCallAnswered), answeredAt, key, number);
  }
  std::vector<Call> callsFrom(const std::string& key, std::int64_t number) override {
    std::vector<Call> calls;
    for (const auto& row : transaction_.exec_params(dollars(kCallsFrom), key, number))
      calls.push_back({row[0].as<std::int64_t>(), row[1].as<TimeMs>(), row[2].as<TimeMs>()});
    return calls;
  }
  void setCallInstant(const std::string& key, std::int64_t number, TimeMs at) override {
    transaction_.exec_params(dollars(kSetCallInstant), at, key, number);
  }
  void forgetCall(const std::string& key, std::int64_t number, TimeMs olderThan) override {
    transaction_.exec_params(dollars(kForgetCall), key, number, olderThan);
  }

private:
  pqxx::work& transaction_;
};

} // namespace

// Takes no bucket lock and reserves nothing, so another caller may use the room before this one
// acts on the answer. The instant returned is on the caller's clock.
TimeMs PostgresStore::riotBudgetRoomAt(const BudgetBucket& bucket, int calls, TimeMs now) {
  return inTransaction([&](pqxx::work& transaction) {
    const Clocks at = clocks(transaction, now);
    PostgresBudgetRows rows(transaction);
    return at.onCaller(budgetRoomAt(rows, bucket, calls, at.database));
  });
}

BudgetAnswer PostgresStore::takeRiotBudget(std::span<const BudgetBucket> buckets, TimeMs now) {
  return inTransaction([&](pqxx::work& transaction) {
    const Clocks at = clocks(transaction, now);
    // Held until the commit, so two instances cannot both find the last free place in a bucket
    // before either has written its call.
    lockBuckets(transaction, buckets);
    PostgresBudgetRows rows(transaction);
    auto answer = takeBudget(rows, buckets, at.database);
    // Granted, the caller may go now; else it is told when on its own clock.
    answer.retryAt = answer.granted ? now : at.onCaller(answer.retryAt);
    return answer;
  });
}

void PostgresStore::riotCallAnswered(std::span<const BudgetBucket> buckets, const CountedCall& call,
                                     TimeMs answeredAt) {
  inTransaction([&](pqxx::work& transaction) {
    // When the database's clock is used, this is the moment of the query, not a conversion of
    // `answeredAt`. It is read before the locks, so time spent waiting for them does not make the
    // answer look later.
    const TimeMs answered = clocks(transaction, answeredAt).database;
    PostgresBudgetRows rows(transaction);
    // call.numbers runs parallel to `buckets`, so the index has to be the original one. For keys
    // "b" and "a" with numbers 7 and 9, "a" is answered with 9 first, then "b" with 7. A bucket
    // without a number is locked but skipped.
    for (const std::size_t i : lockBuckets(transaction, buckets))
      if (i < call.numbers.size()) answerCall(rows, buckets[i].key, call.numbers[i], answered);
  });
}

// The windows are stored as one text and replaced as a whole, so the limits last reported for a
// bucket are the ones kept.
void PostgresStore::rememberRiotLimits(std::string_view bucket, std::span<const RateWindow> windows) {
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params(
        "INSERT INTO riot_limits (bucket, windows) VALUES ($1, $2) ON CONFLICT (bucket) DO "
        "UPDATE SET windows = excluded.windows",
        text(bucket), joinWindows(windows));
  });
}

std::vector<BucketUsage> PostgresStore::riotBudgetUsage(TimeMs callerNow) {
  return inTransaction([&](pqxx::work& transaction) {
    const Clocks at = clocks(transaction, callerNow);
    const TimeMs now = at.database;
    std::vector<BucketUsage> usage;
    for (const auto& row : transaction.exec_params(dollars(kBudgetBuckets), now, now)) {
      // 0 stands for no pause and is passed on as 0; moved to the caller's clock it could look
      // like a real instant.
      const TimeMs pausedUntil = row[2].as<TimeMs>();
      BucketUsage bucket{row[0].as<std::string>(),
                         splitWindows(row[1].as<std::string>()),
                         {},
                         pausedUntil > 0 ? at.onCaller(pausedUntil) : 0};
      // Adds one count per window, so used[i] belongs to windows[i]. A window spanning 10000 ms at
      // a `now` of 50000 binds 40000 as its bound. The result being looped over is already in
      // memory, so further queries on the connection are fine.
      for (const RateWindow& window : bucket.windows)
        bucket.used.push_back(
            transaction.exec_params1(dollars(kCallsCounting), bucket.key, now - windowSpanMs(window))[0]
                .as<int>());
      usage.push_back(std::move(bucket));
    }
    return usage;
  });
}

// A pause can be extended but not shortened: with 9000 stored, a new end of 7000 leaves 9000. The
// end is stored on the database's clock so that every instance reads it alike.
void PostgresStore::pauseRiotBucket(std::string_view bucket, TimeMs now, TimeMs until) {
  inTransaction([&](pqxx::work& transaction) {
    transaction.exec_params(
        "INSERT INTO riot_pauses (bucket, until_ms) VALUES ($1, $2) ON CONFLICT (bucket) DO "
        "UPDATE SET until_ms = greatest(riot_pauses.until_ms, excluded.until_ms)",
        text(bucket), clocks(transaction, now).onDatabase(until));
  });
}

// Each step and each page of matches is a transaction of its own, well
// inside the operation bound however many matches are kept.
void PostgresStore::purge(const PurgeBefore& before) {
  const auto step = [&](std::string_view statement, TimeMs bound) {
    inTransaction([&](pqxx::work& transaction) { transaction.exec_params(dollars(statement), bound); });
  };
  step(kPurgeJobs, before.jobsBefore);
  step(kPurgeUnknown, before.unknownBefore);
  // The pages move forward by time and then id, which keeps matches of the same instant apart.
  // Starting from the smallest possible time puts the oldest match on the first page.
  TimeMs afterAt = std::numeric_limits<TimeMs>::min();
  std::string afterId;
  for (bool more = true; more;) {
    more = inTransaction([&](pqxx::work& transaction) {
      TimeMs lastAt = afterAt;
      std::string lastId = afterId;
      const auto page = transaction.exec_params(dollars(kPurgeMatchPage), before.matchesBefore, afterAt,
                                                afterId, kPurgePage);
      if (page.empty()) return false;
      for (const auto& row : page) {
        lastId = row[0].as<std::string>();
        lastAt = row[1].as<TimeMs>();
      }
      // Both statements get the same range, from the cursor to the last row of this page. The
      // lines go first, while the rows of their matches are still there.
      for (const auto statement : {kPurgePageLines, kPurgePageMatches})
        transaction.exec_params(dollars(statement), afterAt, afterId, lastAt, lastId);
      afterAt = lastAt;
      afterId = lastId;
      // A full page may have more behind it, a short one is the last. If the count is an exact
      // multiple of the page size, one more run finds an empty page and ends the loop.
      return page.size() == std::size_t{kPurgePage};
    });
  }
  step(kPurgeCallLog, before.budgetBefore);
  step(kPurgePauses, before.budgetBefore);
}

// Returns normally if the database answers and throws otherwise. max() yields one row even for an
// empty table, so exec1 fails only when the query itself does, for instance when the table is not
// there.
void PostgresStore::checkHealth() {
  health_.run([](pqxx::connection& connection) {
    pqxx::work transaction(connection);
    (void)transaction.exec1("SELECT max(version) FROM schema_migrations");
    transaction.commit();
  });
}

} // namespace quillmere::service
