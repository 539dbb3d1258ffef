#pragma once
// A signal that fires at most once. Subscribers made before it fires are told
// once; a subscription made after it fired is never notified.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace quillmere {

namespace detail {
struct CancellationState {
  bool fired = false;
  std::uint64_t nextId = 0;
  std::map<std::uint64_t, std::function<void()>> subscribers;
};
} // namespace detail

// Ends a subscription when destroyed.
class Subscription {
public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset();

private:
  std::weak_ptr<detail::CancellationState> state_;
  std::uint64_t id_ = 0;
};

class CancellationSignal {
public:
  CancellationSignal() = default; // a signal that never fires
  [[nodiscard]] bool fired() const { return state_ && state_->fired; }
  [[nodiscard]] Subscription subscribe(std::function<void()> onFire) const;

private:
  friend class CancellationSource;
  explicit CancellationSignal(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::CancellationState> state_;
};

class CancellationSource {
public:
  CancellationSource() : state_(std::make_shared<detail::CancellationState>()) {}
  [[nodiscard]] CancellationSignal signal() const { return CancellationSignal(state_); }
  void fire();

private:
  std::shared_ptr<detail::CancellationState> state_;
};

} // namespace quillmere
