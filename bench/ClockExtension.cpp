// A web extension for bench builds: window.quillmereBenchNow() gives the monotonic clock in
// microseconds, the clock the native side reads, so page and native timings line up.
#include "src/glib/GObjectPtr.h"

#include <webkit2/webkit-web-extension.h>

namespace {

double nowMicros(gpointer) {
  return static_cast<double>(g_get_monotonic_time());
}

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  using quillmere::glib::adoptGObject;
  const auto context = adoptGObject(webkit_frame_get_js_context_for_script_world(frame, world));
  const auto now = adoptGObject(jsc_value_new_function(
      context.get(), "quillmereBenchNow", G_CALLBACK(nowMicros), nullptr, nullptr, G_TYPE_DOUBLE, 0));
  jsc_context_set_value(context.get(), "quillmereBenchNow", now.get());
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(onWindowObjectCleared), nullptr);
}
