#include "core/FlowScope.h"

#include <utility>

namespace quillmere {

// Takes a finished flow off its scope's list and frees its frame.
struct ScopedFlowFinish {
  FlowScope* scope;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> done) const noexcept {
    scope->flows_.erase(done);
    done.destroy();
  }
  void await_resume() const noexcept {}
};

namespace {

// The frame that runs one task for a scope. It starts suspended so the scope
// lists it before any of its code runs.
struct ScopedFlow {
  struct promise_type {
    FlowScope* scope = nullptr;

    ScopedFlow get_return_object() noexcept {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    ScopedFlowFinish final_suspend() const noexcept { return {scope}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept {}
  };

  std::coroutine_handle<promise_type> handle;
};

ScopedFlow runScoped(Task<void> task) {
  co_await std::move(task);
}

} // namespace

FlowScope::~FlowScope() {
  // Destroying a frame destroys the tasks it awaits in turn; their awaitables
  // unhook themselves from timers, signals and pending answers.
  while (!flows_.empty()) {
    const std::coroutine_handle<> flow = *flows_.begin();
    flows_.erase(flows_.begin());
    flow.destroy();
  }
}

void FlowScope::spawn(Task<void> task) {
  const ScopedFlow flow = runScoped(std::move(task));
  flow.handle.promise().scope = this;
  flows_.insert(flow.handle);
  flow.handle.resume();
}

} // namespace quillmere
