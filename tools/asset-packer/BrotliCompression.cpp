/*
 * Compresses a byte range into one Brotli stream and decodes it again before handing it out. The
 * encoder writes into a buffer that grows on demand and is cut to the written length at the end.
 */
#include "BrotliCompression.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace quillmere::packer {
namespace {

constexpr std::uint32_t kQuality = 11;
constexpr std::uint32_t kWindowBits = 22;

struct EncoderDeleter {
  void operator()(BrotliEncoderState* state) const { BrotliEncoderDestroyInstance(state); }
};
using Encoder = std::unique_ptr<BrotliEncoderState, EncoderDeleter>;

bool roundTrips(std::span<const std::uint8_t> original, std::span<const std::uint8_t> stream) {
  // At least one byte, so that an empty input still gives the decoder a real buffer.
  std::vector<std::uint8_t> decoded(std::max<std::size_t>(original.size(), 1));
  std::size_t decodedSize = decoded.size();
  // The buffer holds no more than the original size, so a stream that decodes to more fails here
  // instead of being cut.
  const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &decodedSize, decoded.data());
  return result == BROTLI_DECODER_RESULT_SUCCESS && decodedSize == original.size() &&
         std::equal(original.begin(), original.end(), decoded.begin());
}

} // namespace

std::vector<std::uint8_t> compressBrotli(std::span<const std::uint8_t> bytes) {
  Encoder encoder{BrotliEncoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!encoder || !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, kQuality) ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, kWindowBits)) {
    throw std::runtime_error("cannot set up the Brotli encoder");
  }
  // The hint is a 32-bit parameter and only tunes the encoder, so larger inputs go without it.
  if (bytes.size() <= UINT32_MAX) {
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                              static_cast<std::uint32_t>(bytes.size()));
  }

  // Brotli's bound is 0 when it would overflow; the extra 64 bytes keep the size above zero,
  // without which doubling would never grow it.
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()) + 64);
  std::size_t availableIn = bytes.size();
  const std::uint8_t* nextIn = bytes.data();
  std::size_t availableOut = stream.size();
  std::uint8_t* nextOut = stream.data();
  while (!BrotliEncoderIsFinished(encoder.get())) {
    if (availableOut == 0) {
      // Resizing may move the buffer, so the write position is kept as an offset and the pointer
      // rebuilt from it.
      const auto written = stream.size();
      stream.resize(stream.size() * 2);
      nextOut = stream.data() + written;
      availableOut = stream.size() - written;
    }
    if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &availableIn, &nextIn,
                                     &availableOut, &nextOut, nullptr)) {
      throw std::runtime_error("the Brotli encoder failed");
    }
  }
  stream.resize(static_cast<std::size_t>(nextOut - stream.data()));

  if (!roundTrips(bytes, stream)) throw std::runtime_error("a Brotli stream does not decode to its input");
  return stream;
}

} // namespace quillmere::packer
