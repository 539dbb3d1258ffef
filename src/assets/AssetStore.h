#pragma once

// The files of the page, compiled into the executable: the page build (document, script bundle,
// stylesheet, fonts), the tier emblems under /ranks/ and the two page images. Every entry is one
// Brotli stream, found through a perfect-hash table that the build generates.
//
// App icons are not in this store. The build rasterises icons/quillmere.svg to
// ${QUILLMERE_ICON_DIR}/<size>.png (the build folder's icons/ folder; sizes 16 24 32 48 64 256,
// listed in ${QUILLMERE_ICON_SIZES}) for installing into hicolor, and compiles the same PNGs in
// through src/assets/AppIcons.h (appIconPngs()) for the window icon. Depend on the CMake target
// `quillmere_app_icons` to have the files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmere {

using AssetBytes = std::vector<std::uint8_t>;

// Exact-match lookup of a key such as "/index.html"; nothing when absent or undecodable.
using AssetLookup = std::function<std::optional<AssetBytes>(std::string_view key)>;

class AssetStore {
public:
  // The compiled-in table. It is immutable, so any thread may read it without locks.
  [[nodiscard]] static const AssetStore& embedded();

  // Decodes the entry into a new buffer on every call; nothing is cached. An entry whose stream
  // does not decode counts as absent.
  [[nodiscard]] std::optional<AssetBytes> lookup(std::string_view key) const;

  // The SHA-256 of the script bundle as a policy hash source: "'sha256-<base64>'".
  [[nodiscard]] std::string_view scriptDigest() const;

private:
  AssetStore() = default;
};

} // namespace quillmere
