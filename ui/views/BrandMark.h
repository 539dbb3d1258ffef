#pragma once

#include "ui/html/Node.h"

namespace quillmere {

// The top bar's logo: a diamond outline in the text colour with a rising trend in the win colour.
[[nodiscard]] html::Node renderBrandMark();

} // namespace quillmere
