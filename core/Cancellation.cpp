/*
 * Links sources, signals and subscriptions through one shared state: firing empties its callback
 * map, while subscriptions hold it weakly and erase their entry by id.
 */
#include "core/Cancellation.h"

namespace quillmere {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The old subscription must end first; overwriting the id would leave its callback registered
    // with nothing left to remove it.
    reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
  }
  return *this;
}

void Subscription::reset() {
  if (auto state = state_.lock()) state->subscribers.erase(id_);
  state_.reset();
}

Subscription CancellationSignal::subscribe(std::function<void()> onFire) const {
  if (!state_ || state_->fired) return {};
  const std::uint64_t id = state_->nextId++;
  state_->subscribers.emplace(id, std::move(onFire));
  return Subscription(state_, id);
}

void CancellationSource::fire() {
  if (state_->fired) return;
  state_->fired = true;
  // Subscribers may end their own subscriptions while being told.
  auto subscribers = std::move(state_->subscribers);
  state_->subscribers.clear();
  for (auto& [id, onFire] : subscribers) onFire();
}

} // namespace quillmere
