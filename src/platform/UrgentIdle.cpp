#include "src/platform/UrgentIdle.h"

namespace quillmere {

void UrgentIdle::schedule() {
  // Above G_PRIORITY_DEFAULT, where libsoup's sockets and the timers run.
  if (!source_)
    source_ = glib::SourceId(g_idle_add_full(G_PRIORITY_HIGH, &UrgentIdle::onIdle, this, nullptr));
}

gboolean UrgentIdle::onIdle(gpointer self) {
  auto* idle = static_cast<UrgentIdle*>(self);
  idle->source_.forget();
  idle->run_();
  return G_SOURCE_REMOVE;
}

} // namespace quillmere
