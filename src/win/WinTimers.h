#pragma once
// Timers on the UI loop's message window, and the clocks, for the core's flows.

#include "core/Timers.h"
#include "src/win/UiLoop.h"

namespace quillmere::win {

class WinTimers final : public Timers {
public:
  explicit WinTimers(UiLoop& loop) : loop_(loop) {}
  [[nodiscard]] std::unique_ptr<Timer> start(std::int64_t ms, std::function<void()> fire) override;

private:
  UiLoop& loop_;
};

class SystemClock final : public Clock {
public:
  [[nodiscard]] std::int64_t nowMs() const override;
  [[nodiscard]] std::int64_t wallMs() const override;
};

} // namespace quillmere::win
