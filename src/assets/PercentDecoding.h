#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// Each "%" with two hex digits (either case) becomes the byte they give; any other "%" stays.
[[nodiscard]] std::string percentDecode(std::string_view text);

// The bytes read as UTF-8, each invalid sequence (its maximal valid prefix) becoming U+FFFD.
[[nodiscard]] std::string toValidUtf8(std::string_view bytes);

} // namespace quillmere
