#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillmere::packer {

// One Brotli stream at the strongest setting with a 22-bit window, checked by decoding it back.
// Throws std::runtime_error when the encoder fails or the stream does not round-trip.
[[nodiscard]] std::vector<std::uint8_t> compressBrotli(std::span<const std::uint8_t> bytes);

} // namespace quillmere::packer
