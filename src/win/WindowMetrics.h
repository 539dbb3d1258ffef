#pragma once
// Sizes in logical pixels (at 96 dots per inch) turned into the device pixels
// of a monitor, as Windows scales them: rounded to the nearest pixel.

namespace quillmere::win {

inline constexpr unsigned kLogicalDpi = 96;

[[nodiscard]] constexpr int toDevicePixels(int logical, unsigned dpi) noexcept {
  const long long scaled = static_cast<long long>(logical) * dpi;
  const long long half = kLogicalDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kLogicalDpi : -((-scaled + half) / kLogicalDpi));
}

} // namespace quillmere::win
