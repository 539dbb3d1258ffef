#include "api/PathSegments.h"

#include "model/Utf8.h"

namespace quillmere::service {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool acceptableSegment(std::string_view segment) {
  if (segment == "." || segment == "..") return false;
  for (unsigned char c : segment)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return isValidUtf8(segment);
}

} // namespace

std::optional<Target> parseTarget(std::string_view rawTarget) {
  const auto question = rawTarget.find('?');
  std::string_view path = rawTarget.substr(0, question);
  Target target;
  if (question != std::string_view::npos) target.query = std::string(rawTarget.substr(question + 1));
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    auto segment = percentDecoded(path.substr(0, slash));
    if (!segment || !acceptableSegment(*segment)) return std::nullopt;
    target.segments.push_back(std::move(*segment));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return target;
}

std::optional<std::string> queryValue(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    const auto equals = pair.find('=');
    if (pair.substr(0, equals) == name)
      return equals == std::string_view::npos ? std::optional<std::string>("")
                                              : percentDecoded(pair.substr(equals + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

} // namespace quillmere::service
