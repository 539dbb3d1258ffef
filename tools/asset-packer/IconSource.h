#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere::packer {

struct IconImage {
  int size; // width and height in pixels
  std::vector<std::uint8_t> png;
};

// The C++ source that implements src/assets/AppIcons.h: the PNGs as they are, smallest first.
[[nodiscard]] std::string makeIconSource(std::vector<IconImage> icons);

} // namespace quillmere::packer
