#pragma once
// Riot's rate budget as the store keeps it: the calls made per bucket, so
// that every worker and, with a shared database, every instance draws on
// one budget.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Time.h"
#include "riot/RateWindows.h"

namespace quillmere::service {

// One bucket as a call is about to be counted in it: measured by the
// windows remembered for it when there are some, and its last call so far
// (number 0 before the first).
struct BucketState {
  BudgetBucket bucket;
  std::int64_t lastNumber = 0;
  TimeMs lastAt = 0;
};

// A call counted in each of its buckets: its number in each, in the
// buckets' order.
struct CountedCall {
  std::vector<std::int64_t> numbers;
};

// Either the call was counted in every bucket, or nothing was counted and
// the caller may try again at `retryAt` on its own clock.
struct BudgetAnswer {
  bool granted = false;
  TimeMs retryAt = 0;
  CountedCall call;
};

// How full one bucket is: the calls counted in each of its windows, and
// until when Riot paused it (0 when it is not paused).
struct BucketUsage {
  std::string key;
  std::vector<RateWindow> windows;
  std::vector<int> used; // one per window
  TimeMs pausedUntil = 0;
  bool operator==(const BucketUsage&) const = default;
};

} // namespace quillmere::service
