#pragma once
// A lazy coroutine task: the body starts when the task is awaited (or
// spawned in a FlowScope), and the awaiting coroutine resumes once the body
// finishes.
// Everything runs on one thread, so no synchronisation is needed.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quillmere {

template <typename T> class Task;

namespace detail {

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
    if (auto next = done.promise().continuation) return next;
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T> struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
  T take() {
    if (error) std::rethrow_exception(error);
    return std::move(*value);
  }
};

template <> struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
  void take() const {
    if (error) std::rethrow_exception(error);
  }
};

} // namespace detail

template <typename T = void> class [[nodiscard]] Task {
public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle h) noexcept : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  T await_resume() { return handle_.promise().take(); }

private:
  void reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <typename T> Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
} // namespace detail

// Turns a callback-style operation into an awaitable. `start` receives a
// completion callback to call exactly once with the result; it may call it
// before returning. The awaiting coroutine may be destroyed while it waits:
// a result that comes after that is dropped.
template <typename T> class CallbackAwaitable {
public:
  using Start = std::function<void(std::function<void(T)>)>;
  explicit CallbackAwaitable(Start start) : start_(std::move(start)) {}
  CallbackAwaitable(const CallbackAwaitable&) = delete;
  CallbackAwaitable& operator=(const CallbackAwaitable&) = delete;
  ~CallbackAwaitable() { slot_->waiting = {}; }

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    start_([slot = slot_](T result) {
      slot->result.emplace(std::move(result));
      if (const auto waiting = std::exchange(slot->waiting, {})) waiting.resume();
    });
    if (slot_->result) return false; // completed synchronously: do not suspend
    slot_->waiting = awaiting;
    return true;
  }
  T await_resume() { return std::move(*slot_->result); }

private:
  // Shared with the completion callback, which the operation may keep past
  // the awaiting coroutine's end.
  struct Slot {
    std::optional<T> result;
    std::coroutine_handle<> waiting; // set while suspended
  };

  Start start_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

} // namespace quillmere
