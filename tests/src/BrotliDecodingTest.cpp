/*
 * Round-trips bytes through the brotli encoder and decodeBrotli, which is given a stream and the
 * length recorded for its content. The fixture compresses one 5000-byte pattern, and the tests
 * then cut the stream, replace it or misstate the length. A decode that fails in these ways must
 * give an empty optional, not partial bytes.
 */
#include "src/assets/BrotliDecoding.h"

#include <numeric>

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace quillmere {
namespace {

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  // The size goes in as the capacity of the buffer and comes out as the number of bytes written,
  // which is why the buffer is cut to it afterwards.
  std::size_t size = stream.size();
  EXPECT_TRUE(
      BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size, stream.data()));
  stream.resize(size);
  return stream;
}

class BrotliDecodingTest : public testing::Test {
protected:
  std::vector<std::uint8_t> original = [] {
    std::vector<std::uint8_t> bytes(5000);
    // The counter wraps after 255, so the pattern repeats every 256 bytes and compresses well.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
  }();
  // Members are initialised in declaration order, so this one must stay below the bytes it
  // compresses.
  std::vector<std::uint8_t> stream = compress(original);
};

TEST_F(BrotliDecodingTest, DecodesAWholeStreamIntoItsOriginalBytes) {
  EXPECT_EQ(decodeBrotli(stream, original.size()), original);
  // Empty content still has a stream of its own, and it decodes to an engaged optional holding no
  // bytes. A stream of no bytes is an error instead.
  EXPECT_EQ(decodeBrotli(compress({}), 0), std::vector<std::uint8_t>{});
}

TEST_F(BrotliDecodingTest, ADamagedStreamDecodesToNothing) {
  auto truncated = stream;
  truncated.resize(truncated.size() / 2);
  EXPECT_EQ(decodeBrotli(truncated, original.size()), std::nullopt);

  const std::vector<std::uint8_t> garbage(64, 0xFF);
  EXPECT_EQ(decodeBrotli(garbage, original.size()), std::nullopt);
  EXPECT_EQ(decodeBrotli({}, original.size()), std::nullopt);
}

TEST_F(BrotliDecodingTest, AStreamOfAnotherLengthThanRecordedDecodesToNothing) {
  EXPECT_EQ(decodeBrotli(stream, original.size() - 1), std::nullopt);
  EXPECT_EQ(decodeBrotli(stream, original.size() + 1), std::nullopt);
}

} // namespace
} // namespace quillmere
