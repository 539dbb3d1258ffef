#pragma once
// A small seeded generator: demo data must come out the same for the same
// Riot ID on every run and every machine, which std's engines with their
// distributions do not promise.

#include <cstdint>
#include <span>
#include <string_view>

namespace quillmere::standin {

// FNV-1a: a stable 64-bit hash of text.
[[nodiscard]] constexpr std::uint64_t stableHash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// SplitMix64.
class Prng {
public:
  explicit constexpr Prng(std::uint64_t seed) : state_(seed) {}

  constexpr std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // A whole number in [low, high]; the slight modulo bias is harmless here.
  constexpr int between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
  }

  // True with the given chance in percent.
  constexpr bool chance(int percent) { return between(0, 99) < percent; }

  template <typename T> constexpr const T& pick(std::span<const T> items) {
    return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
  }

private:
  std::uint64_t state_;
};

} // namespace quillmere::standin
