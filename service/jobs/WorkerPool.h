#pragma once
// The service's workers: threads that take jobs from the store's queue,
// hold them under a lease they keep renewing, and end them as done or
// failed. A job whose worker died is taken up again once its lease runs
// out; a worker that is stopped hands its job back.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "model/Clock.h"
#include "store/Store.h"

namespace quillmere::service {

struct WorkerSettings {
  int workers = 2;
  TimeMs leaseMs = 60000;
  TimeMs idlePollMs = 1000; // how often an idle worker looks for jobs queued elsewhere
  int maxAttempts = 3;      // claims of one job before it is given up
  std::string instance;     // names this process among all that share the store
};

// Does one job's work. Throws RiotFailure (its text fails the job),
// FetchStopped (the job goes back), anything else (the job fails with a
// generic text).
using JobWork = std::function<void(const Job&, std::stop_token)>;

class WorkerPool {
public:
  WorkerPool(Store& store, Clock& clock, JobWork work, WorkerSettings settings);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void start();
  // Stops taking jobs, interrupts the running ones and hands them back.
  void stop();
  // A job was queued: idle workers look at once.
  void wake();
  // Every worker is waiting, its last look at the queue having found nothing
  // to take: no job runs. (A job queued a moment ago may not be taken yet.)
  [[nodiscard]] bool allWaiting() const { return waiting_ == static_cast<int>(threads_.size()); }

private:
  void work(std::stop_token stop, const std::string& name);
  void runJob(const Job& job, std::stop_token stop, const std::string& name);
  void idle(std::stop_token stop);

  struct Ending {
    enum Kind { done, failed, stopped, leftToLease } kind;
    std::string error;
  };
  [[nodiscard]] Ending attempt(const Job& job, std::stop_token stop);

  Store& store_;
  Clock& clock_;
  JobWork work_;
  WorkerSettings settings_;
  std::mutex wakeMutex_;
  std::condition_variable_any wakeSignal_;
  std::uint64_t wakeCount_ = 0;
  std::atomic<int> waiting_ = 0;
  std::vector<std::jthread> threads_;
};

} // namespace quillmere::service
