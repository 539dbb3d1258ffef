#pragma once
// How often the page may be brought back: a page that keeps failing within a
// short time will not come back by loading it again.

#include <cstdint>
#include <deque>

namespace quillmere {

class RecoveryBudget {
public:
  static constexpr int kMaxFailures = 3;
  static constexpr std::int64_t kWindowMs = 20000;

  // Counts a failure at `nowMs` (a monotonic clock). True while loading the
  // page again may help; false once kMaxFailures fell within kWindowMs.
  [[nodiscard]] bool allowsRecoveryAfterFailureAt(std::int64_t nowMs) {
    while (!failures_.empty() && nowMs - failures_.front() >= kWindowMs) failures_.pop_front();
    failures_.push_back(nowMs);
    return static_cast<int>(failures_.size()) < kMaxFailures;
  }

private:
  std::deque<std::int64_t> failures_;
};

} // namespace quillmere
