#pragma once
// Time as the service's threads see it. Tests hand in a manual clock so that
// leases, backoff and rate windows are checked without waiting.

#include <stop_token>

#include "model/Time.h"

namespace quillmere::service {

class Clock {
public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual TimeMs now() const = 0;
  // Sleeps until the instant or until a stop is requested, whichever comes first.
  virtual void sleepUntil(TimeMs instant, std::stop_token stop) = 0;
};

class SystemClock final : public Clock {
public:
  [[nodiscard]] TimeMs now() const override;
  void sleepUntil(TimeMs instant, std::stop_token stop) override;
};

} // namespace quillmere::service
