#pragma once
// Data placed inside a stylesheet value, such as url("…") in a custom
// property, goes through here first: it can never end the string.

#include <string>
#include <string_view>

namespace quillmere::html {

// A double-quoted CSS string holding `value`: quotes, backslashes and control
// characters are written as hex escapes ("\22 "), everything else unchanged.
[[nodiscard]] std::string cssString(std::string_view value);

} // namespace quillmere::html
