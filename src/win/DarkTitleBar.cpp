#include "src/win/DarkTitleBar.h"

#include <dwmapi.h>

namespace quillmere::win {

void useDarkTitleBar(HWND window) noexcept {
  // DWMWA_USE_IMMERSIVE_DARK_MODE is 20 from Windows 10 20H1 on and was 19 before it.
  constexpr DWORD kDarkMode = 20;
  constexpr DWORD kDarkModeBefore20H1 = 19;
  const BOOL dark = TRUE;
  if (FAILED(DwmSetWindowAttribute(window, kDarkMode, &dark, sizeof(dark))))
    DwmSetWindowAttribute(window, kDarkModeBefore20H1, &dark, sizeof(dark));
}

} // namespace quillmere::win
