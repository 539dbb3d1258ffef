#pragma once
// The content security policy every answer of the private origin carries: the
// page may run only its own script and load only what it shows.

#include <string>
#include <string_view>

namespace quillmere {

// Which frames the document may hold and sit in.
enum class FramePolicy {
  None,       // the product: no frames at all
  SameOrigin, // end-to-end tests lay the page's own markup out in a frame of a chosen width
};

// The CDN origin the app was built with: game images come from there.
[[nodiscard]] std::string_view imageCdnOrigin();

// Own scripts, styles, fonts and connections; images from the own origin and
// `imageOrigin`; inline style attributes (the views set custom properties on
// single elements); no plugins, workers, form targets or base URL.
[[nodiscard]] std::string contentSecurityPolicy(std::string_view imageOrigin, FramePolicy frames);

} // namespace quillmere
