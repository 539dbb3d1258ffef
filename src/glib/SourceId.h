#pragma once
// A main-loop source that is removed when this object goes away, so its
// callback never runs for an owner that is gone.

#include <glib.h>

#include <utility>

namespace quillmere::glib {

class SourceId {
public:
  SourceId() = default;
  explicit SourceId(guint id) noexcept : id_(id) {}
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~SourceId() { reset(); }

  [[nodiscard]] explicit operator bool() const noexcept { return id_ != 0; }

  void reset() noexcept {
    if (id_ != 0) g_source_remove(std::exchange(id_, 0));
  }
  // The source is ending by itself (its callback returns G_SOURCE_REMOVE).
  void forget() noexcept { id_ = 0; }

private:
  guint id_ = 0;
};

} // namespace quillmere::glib
