#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillmere {

// Decodes one whole Brotli stream that must give exactly `size` bytes into a new buffer;
// nothing when the stream is damaged, incomplete or of another length.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decodeBrotli(std::span<const std::uint8_t> stream,
                                                                    std::size_t size);

} // namespace quillmere
