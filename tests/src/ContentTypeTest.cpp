/*
 * Runs contentTypeFor over a table of file names and leading bytes and compares the media type it
 * picks. The rows fix an order of precedence: a name ending in .svg decides at once, then a known
 * signature in the bytes, then the extension, and text/html when nothing fits. A new type needs a
 * row here for its signature or its extension, and a row where the two disagree shows which one
 * wins.
 */
#include "src/assets/ContentType.h"

#include <string>

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// The bytes are an owning string because several rows contain NUL bytes and need an explicit
// length. The two views point at literals, which live as long as the program.
struct TypeCase {
  std::string_view name;
  std::string bytes;
  std::string_view type;
};

// The span borrows the string's storage, so the string must outlive it. The parameter that
// GetParam returns by reference does.
std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The length is spelled out because the text has NUL bytes, and without it the string would end
// after the 8 signature bytes. The 16 bytes are that signature, a 4-byte chunk length and the
// chunk type.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, TypesBySignatureThenByName) {
  EXPECT_EQ(contentTypeFor(GetParam().name, asBytes(GetParam().bytes)), GetParam().type);
}

// Some literals are split because a hex escape takes in every hex digit after it: "\x18" followed
// directly by "ftyp" would swallow the f. Among the HTML rows, "<bx>" is no match since x follows
// "<b", so the .json name decides, while "<Br>" matches. For "archive.tar.gz" only "gz" is looked
// at, which is unknown, so the fallback applies.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypeTest,
    testing::Values(
        // the store's own files
        TypeCase{"index.html", "<!doctype html>\n<html lang=\"en\">", "text/html"},
        TypeCase{"assets/index-Btbp-tVa.js", "(function(){const e=1})();", "text/javascript"},
        TypeCase{"assets/index-C-c3F5wD.css", "@font-face{font-family:Barlow}", "text/css"},
        TypeCase{"assets/barlow-latin-400-normal-x.woff2", std::string("wOF2\0\x01\0\0", 8),
                 "application/font-woff"},
        TypeCase{"assets/barlow-latin-400-normal-x.woff", std::string("wOFF\0\x01\0\0", 8),
                 "application/font-woff"},
        TypeCase{"ranks/gold.png", kPng, "image/png"},
        TypeCase{"ranks/README.md", "# Tier emblems\n", "text/html"},
        TypeCase{"page-icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        // a name ending in .svg is typed by its name whatever the bytes are
        TypeCase{"missing.svg", "<!doctype html><html>", "image/svg+xml"},
        TypeCase{"odd.svg", kPng, "image/svg+xml"},
        // the bytes win over the name
        TypeCase{"ranks/gold.png.js", kPng, "image/png"},
        TypeCase{"notes.txt", "\t\r\n <DIV class=x>", "text/html"},
        TypeCase{"notes.json", "<p>hello</p>", "text/html"},
        TypeCase{"shot.bin", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        TypeCase{"clip.bin",
                 std::string("\0\0\0\x18"
                             "ftypmp42",
                             12),
                 "video/mp4"},
        TypeCase{"anim.bin",
                 std::string("\0\0\0\x1C"
                             "ftypavif",
                             12),
                 "image/avif"},
        TypeCase{"pic.bin", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        TypeCase{"bundle.bin", "PK\x03\x04", "application/zip"},
        // an HTML opening needs ">" or a space after it, and is matched without regard to case
        TypeCase{"data.json", "<bx>", "application/json"}, TypeCase{"data.json", "<Br>", "text/html"},
        TypeCase{"data.json", "<!-- note -->", "text/html"},
        TypeCase{"data.json", "<html", "application/json"},
        // by name: the text after the last dot, compared exactly
        TypeCase{"notes.txt", "plain words", "text/plain"}, TypeCase{"styles.less", "a{}", "text/css"},
        TypeCase{"app.mjs", "export {}", "text/javascript"},
        TypeCase{"data.jsonld", "{}", "application/ld+json"},
        TypeCase{"icon.ico", "not an icon", "image/vnd.microsoft.icon"},
        TypeCase{"STYLE.CSS", "a{}", "text/html"}, TypeCase{"Makefile", "all:", "text/html"},
        TypeCase{"archive.tar.gz", "", "text/html"}, TypeCase{"", "", "text/html"}));

} // namespace
} // namespace quillmere
