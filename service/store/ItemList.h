#pragma once
// A match line's item slots as one column: "3071,3047,0,0,0,0,3340".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::service {

[[nodiscard]] std::string joinItems(std::span<const std::int64_t> items);
// Text that is not such a list gives what could be read of it.
[[nodiscard]] std::vector<std::int64_t> splitItems(std::string_view text);

} // namespace quillmere::service
