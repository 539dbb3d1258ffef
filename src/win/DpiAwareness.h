#pragma once
// Makes the process per-monitor DPI aware, in the newest form the system
// offers (per-monitor v2, then v1, then system-wide), unless the manifest
// already did. Sizes are then logical pixels scaled to each monitor.

namespace quillmere::win {

void becomePerMonitorDpiAware() noexcept;

} // namespace quillmere::win
