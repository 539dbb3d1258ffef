#pragma once
// Plain generated pictures for the CDN's image paths, so the demo shows
// something offline. No game art: a colour field picked from the path.

#include <cstdint>
#include <string>

namespace quillmere::standin {

// A PNG file of the given size whose colours follow from the seed.
[[nodiscard]] std::string placeholderPng(int width, int height, std::uint64_t seed);

} // namespace quillmere::standin
