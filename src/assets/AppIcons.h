#pragma once

// The app icon as PNGs, compiled in from the rasterised icons/quillmere.svg (see AssetStore.h
// for the same files on disk).

#include <cstdint>
#include <span>

namespace quillmere {

struct AppIconPng {
  int size; // width and height in pixels
  std::span<const std::uint8_t> png;
};

// 16, 24, 32, 48, 64 and 256 pixels, smallest first.
[[nodiscard]] std::span<const AppIconPng> appIconPngs() noexcept;

} // namespace quillmere
