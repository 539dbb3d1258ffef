#pragma once
// The store on one SQLite file: zero set-up, for one instance (several
// processes on one file work too, one writer at a time).

#include <mutex>
#include <string>

#include "store/Store.h"
#include "store/sqlite/SqliteDatabase.h"

namespace quillmere::service {

class SqliteStore final : public Store {
public:
  // Opens or creates the file and migrates its schema.
  explicit SqliteStore(const std::string& path);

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
  struct StoredPlayer {
    Player player;
    std::string accountRegion; // where the account was last asked for
  };
  [[nodiscard]] std::optional<StoredPlayer> playerWhere(std::string_view condition,
                                                        std::initializer_list<std::string_view> binds);
  [[nodiscard]] std::optional<Player> playerFoundIn(std::string_view region,
                                                    std::optional<StoredPlayer> found);
  [[nodiscard]] std::optional<Job> jobRow(sqlite::Statement& row) const;

  std::mutex mutex_; // one connection, one statement at a time
  sqlite::Database db_;
};

} // namespace quillmere::service
