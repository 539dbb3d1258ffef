#pragma once
// Timers and clocks on the GLib main loop that the UI thread runs.

#include "core/Timers.h"

namespace quillmere {

class GLibTimers final : public Timers {
public:
  [[nodiscard]] std::unique_ptr<Timer> start(std::int64_t ms, std::function<void()> fire) override;
};

class GLibClock final : public Clock {
public:
  [[nodiscard]] std::int64_t nowMs() const override;
  [[nodiscard]] std::int64_t wallMs() const override;
};

} // namespace quillmere
