#pragma once

// What the asset packer generates from the page build (AssetTable.gperf, AssetData.cpp in the
// build folder). AssetStore reads it; the store's tests list its keys.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmere::embedded {

struct AssetSlot {
  const char* name;    // the key, e.g. "/index.html"
  unsigned offset;     // where the entry's Brotli stream starts in assetData
  unsigned storedSize; // bytes of the Brotli stream
  unsigned size;       // bytes of the file
};

// One probe of the perfect-hash table and one key comparison; nullptr when the key is absent.
[[nodiscard]] const AssetSlot* findAssetSlot(std::string_view key) noexcept;

extern const std::uint8_t assetData[];
extern const std::string_view assetKeys[]; // sorted
extern const std::size_t assetCount;
extern const std::string_view scriptDigest;

} // namespace quillmere::embedded
