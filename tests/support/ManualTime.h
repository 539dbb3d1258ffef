#pragma once
// Timers and a clock that move only when the test says so.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/Timers.h"

namespace quillmere::testing {

class ManualTime : public Timers, public Clock {
public:
  std::unique_ptr<Timer> start(std::int64_t ms, std::function<void()> fire) override {
    const std::uint64_t id = nextId_++;
    timers_->emplace(id, Entry{now_ + ms, std::move(fire)});
    return std::make_unique<Handle>(timers_, id);
  }
  std::int64_t nowMs() const override { return now_; }
  std::int64_t wallMs() const override { return wallOffset + now_; }

  [[nodiscard]] bool hasTimers() const { return !timers_->empty(); }
  [[nodiscard]] std::int64_t nextDue() const;

  // Moves the clock forward, firing every timer that falls due on the way.
  void advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    while (auto due = earliest()) {
      if (due->second.due > until) break;
      now_ = due->second.due;
      auto fire = std::move(due->second.fire);
      timers_->erase(due->first);
      fire();
    }
    now_ = until;
  }
  // Fires the next timer, moving the clock to its time.
  void fireNext() {
    if (auto due = earliest()) advance(due->second.due - now_);
  }

  std::int64_t wallOffset = 1'765'000'000'000; // a fixed date for ages

private:
  struct Entry {
    std::int64_t due;
    std::function<void()> fire;
  };
  using Table = std::map<std::uint64_t, Entry>;
  struct Handle : Timer {
    Handle(std::weak_ptr<Table> t, std::uint64_t i) : table(std::move(t)), id(i) {}
    ~Handle() override {
      if (auto t = table.lock()) t->erase(id);
    }
    std::weak_ptr<Table> table;
    std::uint64_t id;
  };
  std::optional<std::pair<std::uint64_t, Entry>> earliest() const {
    std::optional<std::pair<std::uint64_t, Entry>> best;
    for (const auto& [id, e] : *timers_)
      if (!best || e.due < best->second.due) best.emplace(id, e);
    return best;
  }

  std::shared_ptr<Table> timers_ = std::make_shared<Table>();
  std::int64_t now_ = 0;
  std::uint64_t nextId_ = 0;
};

inline std::int64_t ManualTime::nextDue() const {
  auto e = earliest();
  return e ? e->second.due : -1;
}

} // namespace quillmere::testing
