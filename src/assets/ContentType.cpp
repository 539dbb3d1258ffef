/*
 * Picks the content type of a file from its first bytes, its name or both. The byte check walks a
 * table of magic numbers, then tries HTML openings and two text prefixes; the name check looks up
 * the text after the last dot. contentTypeFor joins them, letting the bytes win except for ".svg"
 * names. The returned views point at string literals, so they stay valid for the whole run.
 */
#include "src/assets/ContentType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quillmere {
namespace {

using namespace std::string_view_literals;

// Bytes expected at a fixed offset. The view carries its own length, so a pattern may contain NUL
// bytes: "\0asm"sv is four bytes long.
struct Magic {
  std::size_t offset;
  std::string_view bytes;
};

// A type with one or two patterns that must all match. The second tells apart formats that share a
// container: WebP, AVI and WAV all start with "RIFF" and differ only at offset 8.
struct Signature {
  std::string_view type;
  Magic first;
  std::optional<Magic> second = std::nullopt;
};

// Application formats, e-books, images, video, audio, fonts, documents, archives; the text
// formats follow in contentTypeFromSignature. The first match wins, so avif precedes mp4.
const std::array kSignatures{
    Signature{"application/wasm", {0, "\0asm"sv}},
    Signature{"application/vnd.microsoft.portable-executable", {0, "MZ"sv}},
    Signature{"application/x-executable",
              {0, "\x7F"
                  "ELF"sv}},
    Signature{"application/java", {0, "\xCA\xFE\xBA\xBE"sv}},
    Signature{"application/vnd.android.dex", {0, "dex\n"sv}},
    Signature{"application/x-mobipocket-ebook", {60, "BOOKMOBI"sv}},
    Signature{"image/jpeg", {0, "\xFF\xD8\xFF"sv}},
    Signature{"image/png", {0, "\x89PNG\r\n\x1A\n"sv}},
    Signature{"image/gif", {0, "GIF8"sv}},
    Signature{"image/webp", {0, "RIFF"sv}, Magic{8, "WEBP"sv}},
    Signature{"image/bmp", {0, "BM"sv}},
    Signature{"image/vnd.microsoft.icon", {0, "\0\0\x01\0"sv}},
    Signature{"image/tiff", {0, "II*\0"sv}},
    Signature{"image/tiff", {0, "MM\0*"sv}},
    Signature{"image/avif", {4, "ftypavif"sv}},
    Signature{"video/mp4", {4, "ftyp"sv}},
    Signature{"video/webm", {0, "\x1A\x45\xDF\xA3"sv}},
    Signature{"video/x-msvideo", {0, "RIFF"sv}, Magic{8, "AVI "sv}},
    Signature{"audio/mpeg", {0, "ID3"sv}},
    Signature{"audio/ogg", {0, "OggS"sv}},
    Signature{"audio/x-flac", {0, "fLaC"sv}},
    Signature{"audio/x-wav", {0, "RIFF"sv}, Magic{8, "WAVE"sv}},
    Signature{"application/font-woff", {0, "wOFF"sv}},
    Signature{"application/font-woff", {0, "wOF2"sv}},
    Signature{"application/font-sfnt", {0, "\0\x01\0\0\0"sv}},
    Signature{"application/font-sfnt", {0, "OTTO"sv}},
    Signature{"application/pdf", {0, "%PDF"sv}},
    Signature{"application/rtf", {0, "{\\rtf"sv}},
    Signature{"application/zip", {0, "PK\x03\x04"sv}},
    Signature{"application/gzip", {0, "\x1F\x8B\x08"sv}},
    Signature{"application/x-7z-compressed", {0, "7z\xBC\xAF\x27\x1C"sv}},
    Signature{"application/x-tar", {257, "ustar"sv}},
};

// Written in upper case, while isHtml ignores the case of both sides. The order does not matter,
// since any match gives the same answer.
constexpr std::array kHtmlOpenings{
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,   "<DIV"sv, "<FONT"sv,
    "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv,  "<B"sv,      "<BODY"sv, "<BR"sv,  "<P"sv,
    "<!--"sv,
};

// The length test comes first because std::equal would otherwise read past the end of a short
// file. The tar pattern, five bytes at offset 257, needs at least 262 bytes.
bool matches(std::span<const std::uint8_t> bytes, const Magic& magic) {
  if (bytes.size() < magic.offset + magic.bytes.size()) return false;
  // Both sides are compared as unsigned bytes: where char is signed, '\x89' is -119 and would
  // never equal the file's 137.
  return std::equal(
      magic.bytes.begin(), magic.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(magic.offset),
      [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return matches(bytes, {0, prefix});
}

// Skips leading white space, then looks for a known opening followed by a space or ">". Empty or
// all-blank input leaves no text and gives false.
bool isHtml(std::span<const std::uint8_t> bytes) {
  const auto start = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != ' ';
  });
  const auto text = bytes.subspan(static_cast<std::size_t>(start - bytes.begin()));
  return std::any_of(kHtmlOpenings.begin(), kHtmlOpenings.end(), [&](std::string_view opening) {
    // The byte after the opening is read below, so the text must be longer than the opening
    // itself.
    if (text.size() <= opening.size()) return false;
    const bool sameLetters =
        std::equal(opening.begin(), opening.end(), text.begin(), [](char a, std::uint8_t b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(b);
        });
    const auto after = text[opening.size()];
    // The closing byte keeps short tags from matching longer words: "<base>" starts with "<B" but
    // goes on with "a", so it is not taken for "<B".
    return sameLetters && (after == ' ' || after == '>');
  });
}

} // namespace

// The binary table runs before the text checks. Only the HTML check skips leading blanks; the XML
// and script prefixes must stand at the very first byte.
std::optional<std::string_view> contentTypeFromSignature(std::span<const std::uint8_t> bytes) {
  for (const auto& signature : kSignatures) {
    if (matches(bytes, signature.first) && (!signature.second || matches(bytes, *signature.second))) {
      return signature.type;
    }
  }
  if (isHtml(bytes)) return "text/html";
  if (startsWith(bytes, "<?xml ")) return "text/xml";
  if (startsWith(bytes, "#!/")) return "text/x-shellscript";
  return std::nullopt;
}

std::string_view contentTypeFromName(std::string_view name) {
  const auto dot = name.rfind('.');
  // "app.min.js" gives "js", and a plain "css" without a dot is looked up whole. The comparison is
  // case-sensitive, so "A.CSS" falls through to "text/html".
  const auto ending = dot == std::string_view::npos ? name : name.substr(dot + 1);
  struct Ending {
    std::string_view ending;
    std::string_view type;
  };
  static constexpr std::array kEndings{
      Ending{"css", "text/css"},
      Ending{"less", "text/css"},
      Ending{"sass", "text/css"},
      Ending{"styl", "text/css"},
      Ending{"csv", "text/csv"},
      Ending{"html", "text/html"},
      Ending{"ico", "image/vnd.microsoft.icon"},
      Ending{"js", "text/javascript"},
      Ending{"mjs", "text/javascript"},
      Ending{"json", "application/json"},
      Ending{"jsonld", "application/ld+json"},
      Ending{"mp4", "video/mp4"},
      Ending{"bin", "application/octet-stream"},
      Ending{"rtf", "application/rtf"},
      Ending{"svg", "image/svg+xml"},
      Ending{"txt", "text/plain"},
  };
  for (const auto& entry : kEndings) {
    if (entry.ending == ending) return entry.type;
  }
  return "text/html";
}

std::string_view contentTypeFor(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Tested before the bytes because an SVG file that opens with "<?xml " would otherwise be typed
  // "text/xml".
  if (name.ends_with(".svg")) return contentTypeFromName(name);
  const auto bySignature = contentTypeFromSignature(bytes);
  if (bySignature && *bySignature != "text/plain") return *bySignature;
  // Stylesheets and scripts usually carry no magic number, so they get their type here.
  return contentTypeFromName(name);
}

} // namespace quillmere
