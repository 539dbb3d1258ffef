#pragma once
// The page stays at zoom 1.0: Ctrl with the wheel, Ctrl with plus, minus or
// zero, and touchpad pinches never reach the web view.

#include "src/glib/SignalConnection.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quillmere {

[[nodiscard]] bool isZoomShortcut(guint keyval, GdkModifierType state) noexcept;

class ZoomLock {
public:
  explicit ZoomLock(WebKitWebView* view);

private:
  glib::SignalConnection scroll_;
  glib::SignalConnection key_;
  glib::SignalConnection pinch_;
};

} // namespace quillmere
