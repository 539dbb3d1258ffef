#pragma once
// Who the application is. The identifier names the profile folders that hold
// the page's local storage, so it must never change between releases.

#include "generated/src/shell/AppVersion.h"

#include <string_view>

namespace quillmere {

inline constexpr std::string_view kProductName = "Quillmere";
inline constexpr std::string_view kApplicationId = "app.quillmere.Quillmere";

} // namespace quillmere
