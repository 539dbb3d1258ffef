#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Records.h"
#include "ui/html/Node.h"

namespace quillmere {

struct ProfileHeaderInputs {
  const PlayerProfile& profile;
  const std::optional<std::string>& mainChampion; // none when there are no matches
  const std::optional<std::string>& version;      // static-data version, once known
  bool refreshing = false;
};

// The loaded player's header: icon and level, name and tag, the age of the
// data, the main champion over its splash art, and the Update button, whose
// click the page reports as the action "refresh".
[[nodiscard]] html::Node renderProfileHeader(const ProfileHeaderInputs& in, std::int64_t nowMs);

} // namespace quillmere
