#pragma once
// UTF-8 as it arrives from clients and from Riot: checked, and counted in
// characters (Riot's limits on names count characters, not bytes).

#include <cstddef>
#include <string_view>

namespace quillmere::service {

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
[[nodiscard]] bool isValidUtf8(std::string_view text);
// The code points in text that is valid UTF-8.
[[nodiscard]] std::size_t codePoints(std::string_view utf8);

} // namespace quillmere::service
