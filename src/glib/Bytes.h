#pragma once
// Hands a byte vector to GLib without copying it: the GBytes owns the vector
// and frees it with its last reference.

#include "src/glib/GLibPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quillmere::glib {

[[nodiscard]] inline GBytesPtr bytesOwning(std::vector<std::uint8_t>&& data) {
  auto owner = std::make_unique<std::vector<std::uint8_t>>(std::move(data));
  const auto* start = owner->data();
  const auto size = owner->size();
  return GBytesPtr(g_bytes_new_with_free_func(
      start, size,
      [](gpointer vector) {
        const std::unique_ptr<std::vector<std::uint8_t>> owned(
            static_cast<std::vector<std::uint8_t>*>(vector));
      },
      owner.release()));
}

} // namespace quillmere::glib
