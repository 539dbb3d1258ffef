#pragma once
// The web view never leaves the private origin: every navigation and every new
// window aimed elsewhere is refused.

#include "src/assets/AssetRequestHandler.h"
#include "src/glib/SignalConnection.h"

#include <webkit2/webkit2.h>

namespace quillmere {

class NavigationLock {
public:
  explicit NavigationLock(WebKitWebView* view);

private:
  glib::SignalConnection decidePolicy_;
};

} // namespace quillmere
