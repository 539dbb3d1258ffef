#pragma once
// The web view never leaves the private origin: every navigation and every new
// window aimed elsewhere is refused.

#include "src/glib/SignalConnection.h"

#include <webkit2/webkit2.h>

#include <string_view>

namespace quillmere {

// True for the private origin itself and any address below it; false for any
// other scheme or any other host of our scheme.
[[nodiscard]] bool isPrivateOriginAddress(std::string_view uri) noexcept;

class NavigationLock {
public:
  explicit NavigationLock(WebKitWebView* view);

private:
  glib::SignalConnection decidePolicy_;
};

} // namespace quillmere
