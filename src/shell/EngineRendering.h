#pragma once
// How the web engine paints the view, set in the view's own settings so that nothing of it
// reaches the programs the app launches.

#include <webkit2/webkit2.h>

namespace quillmere {

// On the CPU, without the GL compositor: the page is one document whose only motion is short CSS
// transitions, and painting it this way starts sooner, takes over 100 MiB less and scrolls with a
// tenth of the CPU time where GL is a software rasteriser (no GPU, virtual machines, Xvfb), whose
// cold shader compiles also kept the window on its first frame for seconds.
void chooseEngineRendering(WebKitWebView* view);

} // namespace quillmere
