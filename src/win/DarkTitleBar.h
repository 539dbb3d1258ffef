#pragma once
// A dark title bar and frame, whatever the system's light or dark setting.

#include <windows.h>

namespace quillmere::win {

void useDarkTitleBar(HWND window) noexcept;

} // namespace quillmere::win
