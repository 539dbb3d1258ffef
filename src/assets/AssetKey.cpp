/*
 * Builds a store key by walking the name one separator at a time, so "a//./b\c" gives "/a/b/c".
 */
#include "src/assets/AssetKey.h"

namespace quillmere {

std::string assetKey(std::string_view name) {
  std::string key;
  while (!name.empty()) {
    const auto cut = name.find_first_of("/\\");
    const auto segment = name.substr(0, cut);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    // No separator is left, so this was the last segment.
    if (cut == std::string_view::npos) break;
    name.remove_prefix(cut + 1);
  }
  return key.empty() ? "/" : key;
}

} // namespace quillmere
