#pragma once
// Every key of the compiled-in asset store, sorted, for tests and benchmarks
// that look at the store as a whole. The app itself only looks keys up.

#include <string_view>
#include <vector>

#include "src/assets/EmbeddedAssetTable.h"

namespace quillmere::testing {

[[nodiscard]] inline std::vector<std::string_view> embeddedAssetKeys() {
  return {embedded::assetKeys, embedded::assetKeys + embedded::assetCount};
}

} // namespace quillmere::testing
