#pragma once
// Starts a task and keeps what it ends with, for tests that drive it by hand.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

#include "core/Task.h"

namespace quillmere::testing {

// A coroutine that starts at once and frees itself when it ends.
struct Detached {
  struct promise_type {
    Detached get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept {}
  };
};

// Runs a task to its end without an owner; the app's flows run in a FlowScope.
inline Detached spawn(Task<void> task) {
  co_await std::move(task);
}

template <typename T> struct Outcome {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;
};
template <> struct Outcome<void> {
  bool done = false;
  std::exception_ptr error;
};

template <typename T> Task<void> captureInto(Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
    } else {
      out->value.emplace(co_await std::move(task));
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}

template <typename T> std::shared_ptr<Outcome<T>> run(Task<T> task) {
  auto out = std::make_shared<Outcome<T>>();
  spawn(captureInto(std::move(task), out));
  return out;
}

// Rethrows the stored failure as E and returns it, or fails the test.
template <typename E, typename T> std::optional<E> failureAs(const Outcome<T>& outcome) {
  if (!outcome.error) return std::nullopt;
  try {
    std::rethrow_exception(outcome.error);
  } catch (const E& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

} // namespace quillmere::testing
