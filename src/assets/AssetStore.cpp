/*
 * Serves compiled-in files by finding a key's slot in the generated table and decompressing the
 * bytes that slot points at.
 */
#include "src/assets/AssetStore.h"

#include <span>

#include "src/assets/BrotliDecoding.h"
#include "src/assets/EmbeddedAssetTable.h"

namespace quillmere {

const AssetStore& AssetStore::embedded() {
  static const AssetStore store;
  return store;
}

std::optional<AssetBytes> AssetStore::lookup(std::string_view key) const {
  const auto* slot = embedded::findAssetSlot(key);
  if (!slot) return std::nullopt;
  const std::span stream{embedded::assetData + slot->offset, slot->storedSize};
  // The decoded length must equal the slot's size, or the lookup gives nothing.
  return decodeBrotli(stream, slot->size);
}

std::string_view AssetStore::scriptDigest() const {
  return embedded::scriptDigest;
}

} // namespace quillmere
