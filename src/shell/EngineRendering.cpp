#include "src/shell/EngineRendering.h"

#include "src/shell/BenchChoice.h"

namespace quillmere {

void chooseEngineRendering(WebKitWebView* view) {
  if (!keepsChoice("cpu-rendering")) return;
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

} // namespace quillmere
