#include "src/platform/GLibTimers.h"

#include <glib.h>

#include "src/glib/SourceId.h"

#include <algorithm>
#include <limits>

namespace quillmere {
namespace {

class GLibTimer final : public Timer {
public:
  GLibTimer(std::int64_t ms, std::function<void()> fire) : fire_(std::move(fire)) {
    const auto interval =
        static_cast<guint>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<guint>::max()));
    source_ = glib::SourceId(g_timeout_add(interval, &GLibTimer::onTimeout, this));
  }
  GLibTimer(const GLibTimer&) = delete;
  GLibTimer& operator=(const GLibTimer&) = delete;

private:
  static gboolean onTimeout(gpointer data) {
    auto* self = static_cast<GLibTimer*>(data);
    self->source_.forget();
    // The callback may destroy this timer: nothing here touches it afterwards.
    auto fire = std::move(self->fire_);
    fire();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> fire_;
  glib::SourceId source_; // last: removed before the callback goes
};

} // namespace

std::unique_ptr<Timer> GLibTimers::start(std::int64_t ms, std::function<void()> fire) {
  return std::make_unique<GLibTimer>(ms, std::move(fire));
}

std::int64_t GLibClock::nowMs() const {
  return g_get_monotonic_time() / 1000;
}
std::int64_t GLibClock::wallMs() const {
  return g_get_real_time() / 1000;
}

} // namespace quillmere
