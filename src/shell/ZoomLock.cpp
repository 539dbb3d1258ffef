#include "src/shell/ZoomLock.h"

namespace quillmere {
namespace {

gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  return (event->state & GDK_CONTROL_MASK) != 0 ? TRUE : FALSE;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  return isZoomShortcut(event->keyval, static_cast<GdkModifierType>(event->state)) ? TRUE : FALSE;
}

gboolean onEvent(GtkWidget*, GdkEvent* event, gpointer) {
  return event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
}

} // namespace

bool isZoomShortcut(guint keyval, GdkModifierType state) noexcept {
  if ((state & GDK_CONTROL_MASK) == 0) return false;
  switch (keyval) {
  case GDK_KEY_plus:
  case GDK_KEY_equal:
  case GDK_KEY_minus:
  case GDK_KEY_underscore:
  case GDK_KEY_0:
  case GDK_KEY_KP_Add:
  case GDK_KEY_KP_Subtract:
  case GDK_KEY_KP_0:
  case GDK_KEY_KP_Insert:
    return true;
  default:
    return false;
  }
}

ZoomLock::ZoomLock(WebKitWebView* view)
    : scroll_(view, "scroll-event", G_CALLBACK(onScroll), nullptr),
      key_(view, "key-press-event", G_CALLBACK(onKeyPress), nullptr),
      pinch_(view, "event", G_CALLBACK(onEvent), nullptr) {
  webkit_web_view_set_zoom_level(view, 1.0);
}

} // namespace quillmere
