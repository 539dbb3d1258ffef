// The private origin's request handler with any URL the web view could hand it. A store with the
// document always answers 200 with one of its entries; every key it is asked for is in the store's
// shape; a store without the document answers 500 naming the request.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/assets/AssetRequestHandler.h"

namespace {

using namespace quillmere;

void require(bool condition) {
  if (!condition) std::abort();
}

// Entries under the names of a real page build, with bytes that carry each type's signature.
const std::map<std::string, std::string, std::less<>>& pageEntries() {
  static const std::map<std::string, std::string, std::less<>> entries{
      {"/index.html", "<!doctype html>\n<html lang=\"en\"><body><div id=\"root\"></div></body></html>\n"},
      {"/assets/index-BjCucOEV.js", "(function(){})();"},
      {"/assets/index-B23YF3pQ.css", "@font-face{}"},
      {"/assets/barlow-latin-400-normal-qiz4-Cze.woff2", std::string("wOF2\0\x01\0\0", 8)},
      {"/assets/barlow-latin-400-normal-fsAxiSwU.woff", std::string("wOFF\0\x01\0\0", 8)},
      {"/ranks/gold.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
      {"/ranks/challenger.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
      {"/ranks/README.md", "# Tier emblems\n"},
      {"/page-icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/template-logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
  };
  return entries;
}

bool isValidUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// "/" alone, or "/" and non-empty segments other than "." with no backslash.
void requireStoreKey(std::string_view key) {
  require(key.starts_with('/') && isValidUtf8(std::string(key)));
  require(key.find('\\') == std::string_view::npos);
  if (key == "/") return;
  require(!key.ends_with('/') && !key.ends_with("/."));
  require(key.find("//") == std::string_view::npos && key.find("/./") == std::string_view::npos);
}

class CheckedStore {
public:
  explicit CheckedStore(bool withDocument) : withDocument_(withDocument) {}

  AssetLookup lookup() {
    return [this](std::string_view key) -> std::optional<AssetBytes> {
      requireStoreKey(key);
      require(++asked_ <= 4); // the name, as a page, as a folder's page, the document
      if (!withDocument_ && key == "/index.html") return std::nullopt;
      const auto found = pageEntries().find(key);
      if (found == pageEntries().end()) return std::nullopt;
      return AssetBytes(found->second.begin(), found->second.end());
    };
  }

private:
  bool withDocument_;
  int asked_ = 0;
};

void requireOriginHeader(const AssetResponse& response) {
  require(response.headers.size() == 1 && response.headers[0].first == "Access-Control-Allow-Origin" &&
          response.headers[0].second == kPrivateOrigin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);

  CheckedStore page(/*withDocument=*/true);
  const AssetResponse served = handleAssetRequest(page.lookup(), url);
  require(served.status == 200 && !served.contentType.empty());
  requireOriginHeader(served);
  bool fromTheStore = false;
  for (const auto& [key, bytes] : pageEntries())
    fromTheStore = fromTheStore || AssetBytes(bytes.begin(), bytes.end()) == served.body;
  require(fromTheStore);

  CheckedStore broken(/*withDocument=*/false);
  const AssetResponse failed = handleAssetRequest(broken.lookup(), url);
  requireOriginHeader(failed);
  if (failed.status == 500) {
    const std::string_view body(reinterpret_cast<const char*>(failed.body.data()), failed.body.size());
    require(failed.contentType == "text/plain" && body.starts_with("asset not found: "));
    require(isValidUtf8(std::string(body)));
  } else {
    require(failed.status == 200 && failed.body == served.body);
  }
  return 0;
}
