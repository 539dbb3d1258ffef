#include "src/shell/EngineRendering.h"

#include "src/shell/BenchChoice.h"

#include <glib.h>

namespace quillmere {

void chooseEngineRendering() {
  if (keepsChoice("cpu-rendering")) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
}

} // namespace quillmere
