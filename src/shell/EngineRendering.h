#pragma once
// How the web engine paints, chosen once, before the first web context exists: the web process
// reads it when it starts.

namespace quillmere {

// Skia's CPU painter instead of its GL one. On machines where GL is a software rasteriser (no
// GPU, virtual machines, Xvfb) the GL path costs start-up time and about 30 MiB per process tree;
// compositing stays on, so backdrop blur, shadows and gradients still paint.
void chooseEngineRendering();

} // namespace quillmere
