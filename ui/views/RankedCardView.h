#pragma once

#include "core/MainScreenState.h"
#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

// The player's standing in Solo/Duo and then Flex, whatever the order of
// `ranks`: emblem, tier, LP bar and record, and the LP history graph under a
// Solo/Duo standing. A block whose emblem failed shows the badge.
[[nodiscard]] html::Node renderRankedCard(const PlayerProfile& profile, const EmblemFailures& failedEmblems);

} // namespace quillmere
