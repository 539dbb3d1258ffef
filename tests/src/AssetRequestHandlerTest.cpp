/*
 * Drives the asset request handler against an in-memory store and checks status, body, type and
 * headers. A URL is reduced to a decoded name and tried under several keys, with the main document
 * as the last resort; if that is absent too, the answer is a 500 naming the request. FakeStore
 * records the keys it is asked for, so the tests can check the order of attempts as well as the
 * result.
 */
#include "src/assets/AssetRequestHandler.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace quillmere {
namespace {

const std::string kDocument =
    "<!doctype html>\n<html lang=\"en\"><body><div id=\"root\"></div></body></html>\n";
// The explicit length is needed because the literal contains NUL bytes, where the plain
// constructor would stop: 8 signature bytes, 4 of length, IHDR and 5 more make 21.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR gold", 21);

// A store over a map that also records which keys were asked for.
class FakeStore {
public:
  explicit FakeStore(std::map<std::string, std::string> entries) : entries_(std::move(entries)) {}

  // The returned callable captures this, so the store must stay alive and in place while the
  // lookup is used.
  [[nodiscard]] AssetLookup lookup() {
    return [this](std::string_view key) -> std::optional<AssetBytes> {
      // Recorded before the search, so misses appear in the list too.
      askedKeys.emplace_back(key);
      // The map has no transparent comparator, so the view must be copied into a string for find.
      const auto found = entries_.find(std::string(key));
      if (found == entries_.end()) return std::nullopt;
      return AssetBytes(found->second.begin(), found->second.end());
    };
  }

  std::vector<std::string> askedKeys;

private:
  std::map<std::string, std::string> entries_;
};

FakeStore pageStore() {
  return FakeStore({
      {"/index.html", kDocument},
      {"/assets/index-Btbp-tVa.js", "(function(){})();"},
      {"/assets/index-C-c3F5wD.css", "@font-face{}"},
      {"/assets/barlow-latin-400-normal-qiz4-Cze.woff2", std::string("wOF2\0\x01\0\0", 8)},
      {"/assets/barlow-latin-400-normal-fsAxiSwU.woff", std::string("wOFF\0\x01\0\0", 8)},
      {"/ranks/gold.png", kPng},
      {"/ranks/README.md", "# Tier emblems\n"},
      {"/page-icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
  });
}

std::string bodyText(const AssetResponse& response) {
  return {response.body.begin(), response.body.end()};
}

struct ServeCase {
  std::string_view url;
  std::string_view servedKey; // the entry whose bytes make the body
  std::string_view contentType;
};

// gtest finds this through the argument's namespace and uses it to show a failing case by its URL
// instead of raw bytes.
void PrintTo(const ServeCase& c, std::ostream* out) {
  *out << c.url;
}

class ServeTest : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersWithTheEntryAndItsType) {
  auto store = pageStore();
  const auto response = handleAssetRequest(store.lookup(), GetParam().url);

  // A second store supplies the expected bytes. The temporary lives until the end of this
  // statement, and the lookup returns a copy, so nothing dangles.
  const auto expected = pageStore().lookup()(GetParam().servedKey);
  // Catches a table row whose servedKey is not in the store, before the dereference below.
  ASSERT_TRUE(expected);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, *expected);
  EXPECT_EQ(response.contentType, GetParam().contentType);
  const std::vector<std::pair<std::string, std::string>> headers{
      {"Access-Control-Allow-Origin", "quillmere://app"}};
  EXPECT_EQ(response.headers, headers);
}

// Query and fragment are dropped, and %2F is decoded before the key is built, so it acts as a
// separator. /index is served through the .html attempt. Key matching is case-sensitive. A URL of
// another origin gets the document, and so does the host application, which merely begins with
// app. A missing .svg keeps image/svg+xml although the document's bytes are sent, while a missing
// .png is answered as text/html.
INSTANTIATE_TEST_SUITE_P(
    Urls, ServeTest,
    testing::Values(
        ServeCase{"quillmere://app", "/index.html", "text/html"},
        ServeCase{"quillmere://app/", "/index.html", "text/html"},
        ServeCase{"quillmere://app/index.html", "/index.html", "text/html"},
        ServeCase{"quillmere://app/index.html?region=euw#top", "/index.html", "text/html"},
        ServeCase{"quillmere://app/index", "/index.html", "text/html"},
        ServeCase{"quillmere://app/assets/index-Btbp-tVa.js", "/assets/index-Btbp-tVa.js", "text/javascript"},
        ServeCase{"quillmere://app/assets/index-C-c3F5wD.css", "/assets/index-C-c3F5wD.css", "text/css"},
        ServeCase{"quillmere://app/assets/barlow-latin-400-normal-qiz4-Cze.woff2",
                  "/assets/barlow-latin-400-normal-qiz4-Cze.woff2", "application/font-woff"},
        ServeCase{"quillmere://app/assets/barlow-latin-400-normal-fsAxiSwU.woff",
                  "/assets/barlow-latin-400-normal-fsAxiSwU.woff", "application/font-woff"},
        ServeCase{"quillmere://app/ranks/gold.png", "/ranks/gold.png", "image/png"},
        ServeCase{"quillmere://app/ranks/gold.png?v=2#x", "/ranks/gold.png", "image/png"},
        ServeCase{"quillmere://app/ranks%2Fgold.png", "/ranks/gold.png", "image/png"},
        ServeCase{"quillmere://app/ranks/gold.png/", "/ranks/gold.png", "image/png"},
        ServeCase{"quillmere://app/./ranks//gold.png", "/ranks/gold.png", "image/png"},
        ServeCase{"quillmere://app/ranks/README.md", "/ranks/README.md", "text/html"},
        ServeCase{"quillmere://app/page-icon.svg", "/page-icon.svg", "image/svg+xml"},
        // everything else falls back to the document
        ServeCase{"quillmere://app/assets/", "/index.html", "text/html"},
        ServeCase{"quillmere://app/RANKS/GOLD.PNG", "/index.html", "text/html"},
        ServeCase{"quillmere://app/ranks/silver.png", "/index.html", "text/html"},
        ServeCase{"quillmere://app/template-logo.svg", "/index.html", "image/svg+xml"},
        ServeCase{"https://example.com/ranks/gold.png", "/index.html", "text/html"},
        ServeCase{"quillmere://application/ranks/gold.png", "/index.html", "text/html"}));

// The order is the name itself, the name with .html, the name as a folder, then the document. The
// parent segment stays in the first three keys, so the request never turns into a lookup of
// /gold.png.
TEST(AssetRequestHandlerTest, TriesTheNameAsPageAndFolderBeforeTheDocumentWithoutResolvingParents) {
  auto store = pageStore();
  const auto response = handleAssetRequest(store.lookup(), "quillmere://app/ranks/../gold.png");

  const std::vector<std::string> expected{"/ranks/../gold.png", "/ranks/../gold.png.html",
                                          "/ranks/../gold.png/index.html", "/index.html"};
  EXPECT_EQ(store.askedKeys, expected);
  EXPECT_EQ(bodyText(response), kDocument);
  EXPECT_EQ(response.contentType, "text/html"); // the document's bytes meet the HTML signature
}

// Taking one slash off leaves ranks/, whose key is still /ranks because empty segments drop out.
// Index 2 is the folder attempt.
TEST(AssetRequestHandlerTest, RemovesOnlyOneTrailingSlash) {
  auto store = pageStore();
  (void)handleAssetRequest(store.lookup(), "quillmere://app/ranks//");
  EXPECT_EQ(store.askedKeys.front(), "/ranks");
  EXPECT_EQ(store.askedKeys.at(2), "/ranks/index.html");
}

struct MissingCase {
  std::string_view url;
  std::string_view body;
};

void PrintTo(const MissingCase& c, std::ostream* out) {
  *out << c.url;
}

class WithoutDocumentTest : public testing::TestWithParam<MissingCase> {};

// The store holds an entry but no /index.html, so the last fallback fails as well.
TEST_P(WithoutDocumentTest, AnswersServerErrorNamingTheDecodedRequest) {
  FakeStore empty({{"/ranks/gold.png", kPng}});
  const auto response = handleAssetRequest(empty.lookup(), GetParam().url);

  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.contentType, "text/plain");
  EXPECT_EQ(bodyText(response), GetParam().body);
  // Asserted, because the header is indexed next.
  ASSERT_EQ(response.headers.size(), 1u);
  EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(response.headers[0].second, "quillmere://app");
}

// The message carries the decoded name. Invalid UTF-8 such as %FF becomes the replacement
// character, %25 becomes a percent sign, and the malformed %zz stays as written. For %2Fx the
// decoded slash is kept, as only the URL's own leading slash is removed. An empty path is reported
// as index.html.
INSTANTIATE_TEST_SUITE_P(Urls, WithoutDocumentTest,
                         testing::Values(MissingCase{"quillmere://app/ranks/silver.png",
                                                     "asset not found: ranks/silver.png"},
                                         MissingCase{"quillmere://app/", "asset not found: index.html"},
                                         MissingCase{"quillmere://app/a/../b?q#f", "asset not found: a/../b"},
                                         MissingCase{"quillmere://app/caf%C3%A9%FF.txt",
                                                     "asset not found: caf\xC3\xA9\xEF\xBF\xBD.txt"},
                                         MissingCase{"quillmere://app/100%25%zz", "asset not found: 100%%zz"},
                                         MissingCase{"quillmere://app/%2Fx", "asset not found: /x"}));

// A default-made lookup has no store behind it, and the handler must answer as if nothing was
// found instead of calling it.
TEST(AssetRequestHandlerTest, WithoutALookupAnswersServerError) {
  const auto response = handleAssetRequest(AssetLookup{}, "quillmere://app/");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(bodyText(response), "asset not found: index.html");
}

} // namespace
} // namespace quillmere
