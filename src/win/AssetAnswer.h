#pragma once
// An answer of the private origin in the form WebView2 takes it: the reason
// phrase of its status and its headers as one block of "Name: value" lines.

#include "src/assets/AssetRequestHandler.h"

#include <string>
#include <string_view>

namespace quillmere::win {

[[nodiscard]] std::string_view reasonPhrase(int status) noexcept;

// Content-Type first, then the handler's own headers, then the content
// security policy when there is one. Lines are separated by CR LF; a value
// with a line break in it is left out, so no header can be smuggled in.
[[nodiscard]] std::string headerBlock(const AssetResponse& response, std::string_view contentSecurityPolicy);

} // namespace quillmere::win
