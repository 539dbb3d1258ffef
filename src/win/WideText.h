#pragma once
// UTF-8 (the app's text everywhere) to and from UTF-16 (what Windows and
// WebView2 speak). Invalid input becomes U+FFFD rather than failing.

#include <string>
#include <string_view>

namespace quillmere::win {

[[nodiscard]] std::wstring toWide(std::string_view utf8);
[[nodiscard]] std::string toUtf8(std::wstring_view utf16);

} // namespace quillmere::win
