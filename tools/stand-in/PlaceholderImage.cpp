#include "PlaceholderImage.h"

#include "Prng.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace quillmere::standin {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb mix(Rgb from, Rgb to, int step, int steps) {
  return {from.r + (to.r - from.r) * step / steps, from.g + (to.g - from.g) * step / steps,
          from.b + (to.b - from.b) * step / steps};
}

Rgb randomColour(Prng& rng, int low, int high) {
  return {rng.between(low, high), rng.between(low, high), rng.between(low, high)};
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

void appendChunk(std::string& png, std::string_view type, std::string_view data) {
  appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  png += body;
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

} // namespace

std::string placeholderPng(int width, int height, std::uint64_t seed) {
  Prng rng(seed);
  const Rgb top = randomColour(rng, 40, 200);
  const Rgb bottom = randomColour(rng, 10, 90);
  const Rgb disc = randomColour(rng, 150, 255);
  const int centreX = width / 2;
  const int centreY = height / 2;
  const int radius = std::min(width, height) / 3;

  // Each row: filter type 0, then RGB triples.
  std::vector<Bytef> raw;
  raw.reserve(static_cast<std::size_t>((width * 3 + 1) * height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const Rgb background = mix(top, bottom, y, std::max(1, height - 1));
    for (int x = 0; x < width; ++x) {
      const int dx = x - centreX;
      const int dy = y - centreY;
      const Rgb pixel = dx * dx + dy * dy <= radius * radius ? disc : background;
      raw.push_back(static_cast<Bytef>(pixel.r));
      raw.push_back(static_cast<Bytef>(pixel.g));
      raw.push_back(static_cast<Bytef>(pixel.b));
    }
  }

  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("could not compress a placeholder image");
  }
  packed.resize(packedSize);

  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  header += std::string{'\x08', '\x02', '\x00', '\x00', '\x00'}; // 8-bit RGB, no interlace

  std::string png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

} // namespace quillmere::standin
