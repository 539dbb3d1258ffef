#pragma once
// How the web engine paints the page, chosen for the web view before it loads anything.

#include <webkit2/webkit2.h>

namespace quillmere {

// The whole page painted into one image on the CPU, with no GL compositor. Where GL is a software
// rasteriser (no GPU, virtual machines, Xvfb) the compositor costs about a quarter of the time to
// first paint and some 70 MiB per process tree; backdrop blur, shadows, gradients and animations
// paint the same without it.
void chooseEngineRendering(WebKitSettings* settings);

} // namespace quillmere
