#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/assets/AssetStore.h"

namespace quillmere {

// The origin under which the web view sees the store. It never changes: the page's local
// storage is kept per origin.
inline constexpr std::string_view kPrivateOrigin = "quillmere://app";

// True for the private origin itself and any address below it; false for any
// other scheme or any other host of our scheme.
[[nodiscard]] bool isPrivateOriginAddress(std::string_view uri) noexcept;

struct AssetResponse {
  int status = 200;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> headers;
  AssetBytes body;
};

// Answers a request of the web view to the private origin from its URL alone. Paths that are
// not in the store get the document; only a store without "/index.html" answers 500.
// Safe to call from any thread as long as `lookup` is.
[[nodiscard]] AssetResponse handleAssetRequest(const AssetLookup& lookup, std::string_view url);

} // namespace quillmere
