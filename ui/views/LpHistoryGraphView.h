#pragma once

#include <span>
#include <string_view>

#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

// A standing's LP over time: the net change, a line over a shaded area with
// one dated dot per sample, and the first and last dates; a short text for
// fewer than two samples. `graphId` joins the area to its gradient: it must
// be unique in the document and the same on every drawing of this graph.
[[nodiscard]] html::Node renderLpHistoryGraph(std::span<const LpPoint> history, std::string_view graphId);

} // namespace quillmere
