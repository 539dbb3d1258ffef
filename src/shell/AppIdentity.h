#pragma once
// Who the application is. The identifier names the profile folders that hold
// the page's local storage, so it must never change between releases.

#include <string_view>

namespace quillmere {

inline constexpr std::string_view kProductName = "Quillmere";
inline constexpr std::string_view kApplicationId = "app.quillmere.Quillmere";
inline constexpr unsigned kVersionMajor = 0;
inline constexpr unsigned kVersionMinor = 1;
inline constexpr unsigned kVersionMicro = 0;
inline constexpr std::string_view kVersionText = "0.1.0";

} // namespace quillmere
