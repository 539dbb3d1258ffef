#pragma once
// A callback for the next turn of the GLib main loop that runs ahead of every
// I/O and timer callback of that turn. A default-priority idle would wait
// until no socket is ready, so on a fast network a state could be replaced
// before it was ever drawn.

#include <functional>

#include <glib.h>

#include "src/glib/SourceId.h"

namespace quillmere {

class UrgentIdle {
public:
  explicit UrgentIdle(std::function<void()> run) : run_(std::move(run)) {}
  UrgentIdle(const UrgentIdle&) = delete;
  UrgentIdle& operator=(const UrgentIdle&) = delete;

  // Several calls before the callback runs give one run.
  void schedule();

private:
  static gboolean onIdle(gpointer self);

  std::function<void()> run_;
  glib::SourceId source_; // last: removed before the callback goes
};

} // namespace quillmere
