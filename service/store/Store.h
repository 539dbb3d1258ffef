#pragma once
// The one storage interface of the service. Every operation is atomic on its
// own and safe to call from any thread; several service instances may share
// one database, so nothing here relies on state kept in the process.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/Records.h"
#include "store/RateBudget.h"

namespace quillmere::service {

// The database could not be used (gone, locked too long, full). Callers
// answer 503 or leave a job to be taken up again.
class StoreUnavailable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Enqueued {
  std::int64_t jobId = 0;
  bool created = false;   // false: a pending job for the same thing was reused
  bool queueFull = false; // nothing was queued: `maxQueued` jobs are waiting already
  bool refused = false;   // nothing was queued: the admission said no
};

// Asked, inside the enqueue, only when a new job would be queued: false
// queues nothing. So a caller may charge for new jobs alone.
using Admission = std::function<bool()>;

struct PurgeBefore {
  TimeMs jobsBefore = 0;
  TimeMs unknownBefore = 0;
  TimeMs matchesBefore = 0;
  TimeMs budgetBefore = 0;
};

// Times are the caller's clock, `now` the caller's present. A store shared
// by several instances may keep leases and the budget on a clock of its own
// (the database's), moving the caller's times onto it by their distance
// from `now`, so that an instance whose clock is off cannot take a live
// lease or overspend the budget.
class Store {
public:
  virtual ~Store() = default;

  // Jobs. The job table is the queue.

  // Queues a job unless one with the same dedupe key is queued or running,
  // or ended done at or after `now` (the caller looked before it ended, so
  // its answer is stored already); otherwise yields that job's id. A refresh
  // also meets any pending job that holds its player. With `maxQueued`
  // above 0, a new job is only queued while fewer jobs wait, and then only
  // if `admit` (when given) agrees.
  [[nodiscard]] virtual Enqueued enqueueJob(const JobRequest& request, TimeMs now, int maxQueued = 0,
                                            const Admission& admit = {}) = 0;
  // Takes a queued job, or a running one whose lease has run out (its worker
  // died), marks it running for `worker` until `leaseUntil` and counts the
  // attempt. Clients take turns: the job comes from the client with the
  // fewest jobs running, oldest first. Two callers never get the same job.
  [[nodiscard]] virtual std::optional<Job> claimJob(std::string_view worker, TimeMs now,
                                                    TimeMs leaseUntil) = 0;
  // Extends the lease; false when the job is no longer this worker's.
  [[nodiscard]] virtual bool renewLease(std::int64_t jobId, std::string_view worker, TimeMs now,
                                        TimeMs leaseUntil) = 0;
  // Ends a job this worker holds as done or failed; false when it no longer
  // holds it.
  virtual bool finishJob(std::int64_t jobId, std::string_view worker, JobState outcome,
                         std::string_view error, TimeMs now) = 0;
  // Hands a held job back to the queue without counting the attempt (a
  // worker that stops before it is done).
  virtual void releaseJob(std::int64_t jobId, std::string_view worker, TimeMs now) = 0;
  [[nodiscard]] virtual std::optional<Job> findJob(std::int64_t jobId) = 0;
  // The job fetching this player in the region, else the last one that did.
  [[nodiscard]] virtual std::optional<std::int64_t> latestJobFor(std::string_view region,
                                                                 std::string_view puuid) = 0;
  // The job learned whose player it fetches. Yields another job that is
  // fetching the player in the same region at `now` (running under a live
  // lease; a queued one may wait for this very worker), leaving this one
  // unmarked; else marks this one as the player's pending job there.
  [[nodiscard]] virtual std::optional<std::int64_t> jobFoundPlayer(std::int64_t jobId, std::string_view puuid,
                                                                   TimeMs now) = 0;

  // Players. An account has one Riot ID, and in each region (platform) it
  // was fetched in a summoner with that region's standings and LP history.
  // The account's region is the one it was last found or fetched in: the
  // requests that name a player by puuid alone (a refresh, a live game,
  // older games) are of that region, since the app asks them of the player
  // it has just shown.

  // The player in the region; the account's region becomes that region.
  [[nodiscard]] virtual std::optional<Player> findPlayer(std::string_view region, const RiotId& id) = 0;
  // The player in the account's region.
  [[nodiscard]] virtual std::optional<Player> findPlayerByPuuid(std::string_view puuid) = 0;
  // Whether the player is stored, and the account's region: nothing else is read.
  [[nodiscard]] virtual std::optional<std::string> playerRegion(std::string_view puuid) = 0;
  // Records one fetch in the snapshot's region: the account's names, the
  // region's summoner data and standings as they are now, a new LP sample
  // for each tracked standing that differs from its last sample there, and
  // `fetchedAt` as the region's last fetch. Other regions stay as they are.
  virtual void savePlayer(const PlayerSnapshot& snapshot, TimeMs fetchedAt) = 0;
  // A lookup typed as `typed` found the player `puuid`, whose Riot ID is
  // `current`: later lookups of that spelling find the player while it
  // keeps that Riot ID, without asking Riot.
  virtual void rememberRiotId(std::string_view region, const RiotId& typed, const RiotId& current,
                              std::string_view puuid) = 0;
  // Riot knows no such player in the region (at `checkedAt`).
  virtual void markUnknown(std::string_view region, const RiotId& id, TimeMs checkedAt) = 0;
  [[nodiscard]] virtual bool knownUnknown(std::string_view region, const RiotId& id, TimeMs since) = 0;

  // Matches: stored once per match, with every participant's line.

  // Of the given match ids, those that are not stored yet, in the given order.
  [[nodiscard]] virtual std::vector<std::string> missingMatches(std::span<const std::string> matchIds) = 0;
  virtual void saveMatch(std::string_view matchId, std::span<const MatchSummary> participants) = 0;
  // The player's lines, newest game first.
  [[nodiscard]] virtual std::vector<MatchSummary> recentMatches(std::string_view puuid, int limit) = 0;
  // The player's lines of games older than the player's game `matchId`, in
  // the same order; nothing when the player has no line in that match.
  [[nodiscard]] virtual std::optional<std::vector<MatchSummary>>
  matchesBefore(std::string_view puuid, std::string_view matchId, int limit) = 0;
  // Every participant's line of one match in Riot's order; empty when the
  // match is not stored.
  [[nodiscard]] virtual std::vector<MatchSummary> matchLines(std::string_view matchId) = 0;
  // Riot has no game of the player that started before `gameStart`: the
  // stored history reaches back to the player's first game.
  virtual void markFirstGame(std::string_view puuid, TimeMs gameStart) = 0;
  [[nodiscard]] virtual std::optional<TimeMs> firstGame(std::string_view puuid) = 0;

  // Riot's rate budget, shared by everything that uses this store.

  // Counts one call in every bucket if each has room at `now` and is not
  // paused; otherwise counts nothing and says when to try again. A bucket
  // is measured by the limits remembered for it, else by the windows given.
  [[nodiscard]] virtual BudgetAnswer takeRiotBudget(std::span<const BudgetBucket> buckets, TimeMs now) = 0;
  // The counted call was answered at `answeredAt`. Riot saw it somewhere
  // in between, so from now on it counts from the later instant: a call
  // that waited long for the budget's lock or travelled slowly can then
  // never let the next ones in early.
  virtual void riotCallAnswered(std::span<const BudgetBucket> buckets, const CountedCall& call,
                                TimeMs answeredAt) = 0;
  // Riot announced these limits for the bucket: from now on they bind every
  // instance, including those that have not heard the announcement yet.
  virtual void rememberRiotLimits(std::string_view bucket, std::span<const RateWindow> windows) = 0;
  // The earliest instant at or after `now` when `calls` more calls would
  // all fit the bucket (measured as takeRiotBudget measures it, a pause
  // included), were no others taken meanwhile. Counts nothing.
  [[nodiscard]] virtual TimeMs riotBudgetRoomAt(const BudgetBucket& bucket, int calls, TimeMs now) = 0;
  // Every bucket with remembered limits or a pause, as full as it is at `now`.
  [[nodiscard]] virtual std::vector<BucketUsage> riotBudgetUsage(TimeMs now) = 0;
  // Riot said to wait (Retry-After): no call from this bucket before `until`.
  virtual void pauseRiotBucket(std::string_view bucket, TimeMs now, TimeMs until) = 0;

  // Deletes what nothing needs any more: jobs ended before `jobsBefore`,
  // Riot IDs found unknown before `unknownBefore`, matches stored before
  // `matchesBefore` that no stored player played in, and budget rows of
  // calls and pauses over by `budgetBefore`.
  virtual void purge(const PurgeBefore& before) = 0;

  // Throws StoreUnavailable when the database cannot answer.
  virtual void checkHealth() = 0;
};

} // namespace quillmere::service
