#pragma once
// The store on a PostgreSQL database, for any number of service instances
// sharing it: jobs are claimed with row locks (SKIP LOCKED), duplicate
// lookups meet in a unique partial index, and Riot's budget is counted under
// advisory locks, so the database does all the coordinating.

#include <cstddef>
#include <string>

#include <pqxx/transaction>

#include "store/Store.h"
#include "store/postgres/PostgresConnections.h"

namespace quillmere::service {

// Whose clock leases and Riot's budget run on: the database's, shared by
// every instance; the caller's only where tests play time forward.
enum class TimeSource { database, caller };

class PostgresStore final : public Store {
public:
  // Connects with a libpq connection string or URI, migrates the schema;
  // keeps up to `connections` connections open, and one more of its own for
  // health checks, so that they answer while the pool is busy or stuck.
  explicit PostgresStore(const std::string& conninfo, std::size_t connections = 8,
                         postgres::ConnectionLimits limits = {}, TimeSource time = TimeSource::database);

  [[nodiscard]] Enqueued enqueueJob(const JobRequest& request, TimeMs now, int maxQueued,
                                    const Admission& admit = {}) override;
  [[nodiscard]] std::optional<Job> claimJob(std::string_view worker, TimeMs now, TimeMs leaseUntil) override;
  [[nodiscard]] bool renewLease(std::int64_t jobId, std::string_view worker, TimeMs now,
                                TimeMs leaseUntil) override;
  bool finishJob(std::int64_t jobId, std::string_view worker, JobState outcome, std::string_view error,
                 TimeMs now) override;
  void releaseJob(std::int64_t jobId, std::string_view worker, TimeMs now) override;
  [[nodiscard]] std::optional<Job> findJob(std::int64_t jobId) override;
  [[nodiscard]] std::optional<std::int64_t> latestJobFor(std::string_view region,
                                                         std::string_view puuid) override;
  [[nodiscard]] std::optional<std::int64_t> jobFoundPlayer(std::int64_t jobId, std::string_view puuid,
                                                           TimeMs now) override;

  [[nodiscard]] std::optional<Player> findPlayer(std::string_view region, const RiotId& id) override;
  [[nodiscard]] std::optional<Player> findPlayerByPuuid(std::string_view puuid) override;
  [[nodiscard]] std::optional<std::string> playerRegion(std::string_view puuid) override;
  void savePlayer(const PlayerSnapshot& snapshot, TimeMs fetchedAt) override;
  void rememberRiotId(std::string_view region, const RiotId& typed, const RiotId& current,
                      std::string_view puuid) override;
  void markUnknown(std::string_view region, const RiotId& id, TimeMs checkedAt) override;
  [[nodiscard]] bool knownUnknown(std::string_view region, const RiotId& id, TimeMs since) override;

  [[nodiscard]] std::vector<std::string> missingMatches(std::span<const std::string> matchIds) override;
  void saveMatch(std::string_view matchId, std::span<const MatchSummary> participants) override;
  [[nodiscard]] std::vector<MatchSummary> recentMatches(std::string_view puuid, int limit) override;
  [[nodiscard]] std::optional<std::vector<MatchSummary>>
  matchesBefore(std::string_view puuid, std::string_view matchId, int limit) override;
  [[nodiscard]] std::vector<MatchSummary> matchLines(std::string_view matchId) override;
  void markFirstGame(std::string_view puuid, TimeMs gameStart) override;
  [[nodiscard]] std::optional<TimeMs> firstGame(std::string_view puuid) override;

  [[nodiscard]] BudgetAnswer takeRiotBudget(std::span<const BudgetBucket> buckets, TimeMs now) override;
  void pauseRiotBucket(std::string_view bucket, TimeMs now, TimeMs until) override;
  void riotCallAnswered(std::span<const BudgetBucket> buckets, const CountedCall& call,
                        TimeMs answeredAt) override;
  void rememberRiotLimits(std::string_view bucket, std::span<const RateWindow> windows) override;
  [[nodiscard]] TimeMs riotBudgetRoomAt(const BudgetBucket& bucket, int calls, TimeMs now) override;
  [[nodiscard]] std::vector<BucketUsage> riotBudgetUsage(TimeMs now) override;

  void purge(const PurgeBefore& before) override;
  void checkHealth() override;

private:
  // Runs `work` in one transaction on a pooled connection, commits when it
  // returns and yields what it returned.
  void migrateSchema(const std::string& conninfo, const postgres::ConnectionLimits& limits);
  template <typename Work> auto inTransaction(Work work);
  // Runs one read-only statement on a pooled connection, outside any
  // explicit transaction: one round trip.
  template <typename Read> auto reading(Read read);

  // The caller's present and the database's, read together.
  struct Clocks {
    TimeMs caller = 0;
    TimeMs database = 0;
    [[nodiscard]] TimeMs onDatabase(TimeMs callerTime) const { return callerTime - caller + database; }
    [[nodiscard]] TimeMs onCaller(TimeMs databaseTime) const { return databaseTime - database + caller; }
  };
  [[nodiscard]] Clocks clocks(pqxx::work& transaction, TimeMs callerNow) const;

  TimeSource time_;
  postgres::Connections connections_;
  postgres::Connections health_;
};

} // namespace quillmere::service
