/*
 * Splits a raw request target into path segments and a query, and holds the helpers that decode or
 * search those pieces afterwards. Splitting "/a%2Fb/c" first gives "a%2Fb" and "c"; decodePercent
 * then turns the former into "a/b" without creating a third segment.
 */
#include "RequestTarget.h"

namespace quillmere::standin {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

} // namespace

std::optional<RequestTarget> parseRequestTarget(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  RequestTarget parsed;
  const auto queryStart = target.find('?');
  if (queryStart != std::string_view::npos) {
    parsed.query = target.substr(queryStart + 1);
    target = target.substr(0, queryStart);
  }
  target.remove_prefix(1);
  // Empty segments are kept: "/" gives {""} and "/a/" gives {"a", ""}. The list therefore holds at
  // least one entry, which route() relies on when it reads path[0].
  while (true) {
    const auto slash = target.find('/');
    parsed.segments.emplace_back(target.substr(0, slash));
    if (slash == std::string_view::npos) break;
    target.remove_prefix(slash + 1);
  }
  return parsed;
}

std::optional<std::string> decodePercent(std::string_view encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      decoded += encoded[i];
      continue;
    }
    // In "ab%4" the percent sits at i = 2, and i + 2 equals the size of 4, so the second digit is
    // missing.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = hexValue(encoded[i + 1]);
    const int low = hexValue(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  // Checked on the joined bytes, since one character may span several escapes, as in "%C3%A9".
  if (!isValidUtf8(decoded)) return std::nullopt;
  return decoded;
}

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    // The least value that needs this many bytes; it rejects overlong forms such as C0 AF, which
    // yields 0x2F, below 0x80.
    char32_t smallest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, point = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, point = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, point = lead & 0x07u, smallest = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3Fu);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<std::string_view> queryParameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    // Without "=", eq is npos and substr takes the whole pair, so a bare "limit" matches with an
    // empty value.
    if (pair.substr(0, eq) == name) {
      return eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

} // namespace quillmere::standin
