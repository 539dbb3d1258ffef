#pragma once
// Reads a CSS string token the way the engine's tokenizer does, so tests can
// check what a stylesheet value really holds and where its string ends.

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::testing {

struct DecodedCssString {
  std::string value;     // code points above U+7F are kept as their escape, e.g. "<U+fffd>"
  std::string_view rest; // the text after the closing quote
};

inline std::optional<DecodedCssString> decodeCssString(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  DecodedCssString out;
  std::size_t i = 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      out.rest = text.substr(i + 1);
      return out;
    }
    if (c == '\n' || c == '\r' || c == '\f') return std::nullopt; // a bad string: the token ends here
    if (c != '\\') {
      out.value += c;
      ++i;
      continue;
    }
    ++i;
    if (i == text.size()) return std::nullopt;
    std::size_t digits = 0;
    unsigned long code = 0;
    while (digits < 6 && i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
      code = code * 16 + std::stoul(std::string(1, text[i]), nullptr, 16);
      ++digits;
      ++i;
    }
    if (digits == 0) {
      out.value += text[i++]; // an escaped character stands for itself
      continue;
    }
    if (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (code < 0x80) {
      out.value += static_cast<char>(code);
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "<U+%lx>", code);
      out.value += buf;
    }
  }
  return std::nullopt; // unterminated
}

} // namespace quillmere::testing
