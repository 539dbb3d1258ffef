/*
 * Builds the logo as an inline SVG of two unfilled paths, which takes its colours from the
 * surrounding text colour and the --win property and is hidden from assistive technology.
 */
#include "ui/views/BrandMark.h"

namespace quillmere {

using html::el;

html::Node renderBrandMark() {
  // The 32-unit view box is drawn at 26 pixels, so a stroke of 2 comes out about 1.6 pixels wide.
  return el("svg",
            {{"class", "logo"},
             {"viewBox", "0 0 32 32"},
             {"width", "26"},
             {"height", "26"},
             {"aria-hidden", "true"}},
            el("path", {{"d", "M16 2 30 16 16 30 2 16Z"},
                        {"fill", "none"},
                        {"stroke", "currentColor"},
                        {"stroke-width", "2"}}),
            el("path", {{"d", "M6 21c4-1 5-5 9-6s6-4 11-5"},
                        {"fill", "none"},
                        {"stroke", "var(--win)"},
                        {"stroke-width", "2.5"},
                        {"stroke-linecap", "round"}}));
}

} // namespace quillmere
