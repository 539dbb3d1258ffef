#include "platform/UrgentIdle.h"

namespace quillmere {

UrgentIdle::~UrgentIdle() {
  if (source_ != 0) g_source_remove(source_);
}

void UrgentIdle::schedule() {
  // Above G_PRIORITY_DEFAULT, where libsoup's sockets and the timers run.
  if (source_ == 0) source_ = g_idle_add_full(G_PRIORITY_HIGH, &UrgentIdle::onIdle, this, nullptr);
}

gboolean UrgentIdle::onIdle(gpointer self) {
  auto* idle = static_cast<UrgentIdle*>(self);
  idle->source_ = 0;
  idle->run_();
  return G_SOURCE_REMOVE;
}

} // namespace quillmere
