#include "ui/html/CssString.h"

namespace quillmere::html {
namespace {

void appendHexEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '\\';
  if (c >= 0x10) out += kHex[c >> 4];
  out += kHex[c & 0xf];
  out += ' '; // ends the escape, so a following hex digit is not taken into it
}

} // namespace

std::string cssString(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c < 0x20 || c == 0x7f) {
      // NUL has no valid escape; the replacement character keeps the string whole.
      if (c == 0) {
        out += "\\fffd ";
      } else {
        appendHexEscape(out, c);
      }
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

} // namespace quillmere::html
