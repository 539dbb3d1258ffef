#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rules/ChampionStats.h"
#include "ui/html/Node.h"

namespace quillmere {

// The top-champions card for the champion list the profile view computed, or
// nothing at all when the list is empty. Icons appear once the static-data
// version is known.
[[nodiscard]] std::optional<html::Node> renderTopChampionsCard(const std::vector<ChampionStats>& champions,
                                                               const std::optional<std::string>& version);

} // namespace quillmere
