#include "src/win/WinTimers.h"

#include <chrono>

namespace quillmere::win {
namespace {

class LoopTimer final : public Timer {
public:
  LoopTimer(UiLoop& loop, UINT_PTR id) : loop_(loop), id_(id) {}
  ~LoopTimer() override { loop_.stopTimer(id_); }
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

private:
  UiLoop& loop_;
  UINT_PTR id_;
};

template <typename C> std::int64_t millisecondsOf(C clock) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count();
}

} // namespace

std::unique_ptr<Timer> WinTimers::start(std::int64_t ms, std::function<void()> fire) {
  return std::make_unique<LoopTimer>(loop_, loop_.startTimer(ms, std::move(fire)));
}

std::int64_t SystemClock::nowMs() const {
  return millisecondsOf(std::chrono::steady_clock::now());
}

std::int64_t SystemClock::wallMs() const {
  return millisecondsOf(std::chrono::system_clock::now());
}

} // namespace quillmere::win
