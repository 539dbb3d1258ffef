#pragma once
// Owns the flows a controller starts. A flow that ends frees itself; the
// flows still waiting when the scope goes away are destroyed with it, so none
// of them ever resumes into an owner that is gone. Their awaitables then drop
// the answers and timers that come later (see CallbackAwaitable).

#include <coroutine>
#include <set>

#include "core/Task.h"

namespace quillmere {

class FlowScope {
public:
  FlowScope() = default;
  FlowScope(const FlowScope&) = delete;
  FlowScope& operator=(const FlowScope&) = delete;
  // Must not run from inside one of its own flows.
  ~FlowScope();

  // Starts the task at once. Failures that escape it are dropped: the flows
  // catch everything they care about themselves.
  void spawn(Task<void> task);

private:
  friend struct ScopedFlowFinish;
  std::set<std::coroutine_handle<>> flows_;
};

} // namespace quillmere
