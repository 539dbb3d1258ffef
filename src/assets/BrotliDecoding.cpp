#include "src/assets/BrotliDecoding.h"

#include <algorithm>

#include <brotli/decode.h>

namespace quillmere {

std::optional<std::vector<std::uint8_t>> decodeBrotli(std::span<const std::uint8_t> stream,
                                                      std::size_t size) {
  // One spare byte tells a stream that is longer than promised from one that fits exactly.
  std::vector<std::uint8_t> buffer(size + 1);
  std::size_t decodedSize = buffer.size();
  const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &decodedSize, buffer.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != size) return std::nullopt;
  buffer.resize(size);
  return buffer;
}

} // namespace quillmere
