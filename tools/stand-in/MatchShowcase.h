#pragma once
// Makes sure the matches a demo player shows first exercise every look of
// the match views: each KDA grade, deathless games, empty item slots, a game
// with more than seven items, and more than five champions, some played once.

#include "DemoData.h"

#include <span>
#include <string_view>
#include <vector>

namespace quillmere::standin {

// The matches the app reads by default.
inline constexpr std::size_t kShownMatches = 20;

// Rewrites a few of the newest kShownMatches matches (newest first) in place.
// Singles are taken from `champions`, skipping names already shown.
void showcaseShownMatches(std::vector<DemoMatch>& matches, std::span<const std::string_view> champions);

} // namespace quillmere::standin
