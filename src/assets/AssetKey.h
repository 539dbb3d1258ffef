#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// The store key of a requested name: split at "/" and "\", drop empty and "." segments, keep
// ".." as it is (keys are only compared, never resolved against a file system), join behind
// one leading "/". A name without segments gives "/".
[[nodiscard]] std::string assetKey(std::string_view name);

} // namespace quillmere
