#pragma once

#include <string_view>

#include "rules/QueueVocabulary.h"
#include "ui/html/Node.h"

namespace quillmere {

struct RankEmblemInputs {
  std::string_view tier; // upper case, as in the RankEntry
  int size = 56;         // pixels, both ways
  RankedQueue queue;     // the block it stands in, which the page names when the image fails
  bool failed = false;   // the image failed to load: draw the badge instead
};

// A tier's emblem image, or the lettered hexagon badge that stands in for it.
[[nodiscard]] html::Node renderRankEmblem(const RankEmblemInputs& in);

} // namespace quillmere
