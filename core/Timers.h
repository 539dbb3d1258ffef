#pragma once
// One-shot timers and clocks on the UI thread's loop. The shell implements
// them on GLib; tests use a manual clock.

#include <cstdint>
#include <functional>
#include <memory>

namespace quillmere {

class Timer {
public:
  virtual ~Timer() = default; // destroying a timer stops it
};

class Timers {
public:
  virtual ~Timers() = default;
  [[nodiscard]] virtual std::unique_ptr<Timer> start(std::int64_t ms, std::function<void()> fire) = 0;
};

class Clock {
public:
  virtual ~Clock() = default;
  // Monotonic milliseconds, for deadlines.
  [[nodiscard]] virtual std::int64_t nowMs() const = 0;
  // Milliseconds since the Unix epoch, for ages shown to the user.
  [[nodiscard]] virtual std::int64_t wallMs() const = 0;
};

} // namespace quillmere
