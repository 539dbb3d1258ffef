#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/html/Node.h"

namespace quillmere {

// A list labelled "Items" with one slot per entry, by position: an empty
// item (0 or absent) or an unknown version leaves its slot empty. Each
// image is drawn `size` pixels square.
[[nodiscard]] html::Node itemList(const std::vector<std::optional<std::int64_t>>& items,
                                  const std::optional<std::string>& version, const std::string& listClass,
                                  int size);

} // namespace quillmere
