#include "src/shell/EngineRendering.h"

#include "src/shell/BenchChoice.h"

namespace quillmere {

void chooseEngineRendering(WebKitSettings* settings) {
  if (keepsChoice("cpu-rendering"))
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

} // namespace quillmere
