#include "src/assets/AssetRequestHandler.h"

#include <array>
#include <optional>

#include "src/assets/AssetKey.h"
#include "src/assets/ContentType.h"
#include "src/assets/PercentDecoding.h"

namespace quillmere {
namespace {

constexpr std::string_view kDocumentName = "index.html";

// The path of a URL at the private origin, or empty for anything else. The origin must end
// where the path begins, so "quillmere://application/x" is not read as "lication/x".
std::string_view pathAtPrivateOrigin(std::string_view url) {
  if (!url.starts_with(kPrivateOrigin)) return {};
  const auto rest = url.substr(kPrivateOrigin.size());
  return rest.empty() || rest.front() == '/' ? rest : std::string_view{};
}

std::string requestedName(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  auto name = toValidUtf8(percentDecode(path));
  if (name.empty()) return std::string(kDocumentName);
  if (name.front() == '/') name.erase(0, 1);
  return name;
}

// The name itself, then as a page, then as a folder's page, then the document.
std::optional<AssetBytes> findWithFallbacks(const AssetLookup& lookup, const std::string& name) {
  const std::array candidates{name, name + ".html", name + "/index.html", std::string(kDocumentName)};
  for (const auto& candidate : candidates) {
    if (auto bytes = lookup(assetKey(candidate))) return bytes;
  }
  return std::nullopt;
}

} // namespace

AssetResponse handleAssetRequest(const AssetLookup& lookup, std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto path = pathAtPrivateOrigin(url);

  AssetResponse response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kPrivateOrigin));

  const auto name = requestedName(path);
  auto bytes = lookup ? findWithFallbacks(lookup, name) : std::nullopt;
  if (!bytes) {
    const std::string message = "asset not found: " + name;
    response.status = 500;
    response.contentType = "text/plain";
    response.body.assign(message.begin(), message.end());
    return response;
  }
  response.contentType = std::string(contentTypeFor(name, *bytes));
  response.body = std::move(*bytes);
  return response;
}

bool isPrivateOriginAddress(std::string_view uri) noexcept {
  if (!uri.starts_with(kPrivateOrigin)) return false;
  const auto rest = uri.substr(kPrivateOrigin.size());
  // Anything but a path, query or fragment would make it another host or port.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

} // namespace quillmere
