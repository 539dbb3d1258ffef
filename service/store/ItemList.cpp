#include "store/ItemList.h"

#include <charconv>

namespace quillmere::service {

std::string joinItems(std::span<const std::int64_t> items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(items[i]);
  }
  return text;
}

std::vector<std::int64_t> splitItems(std::string_view text) {
  std::vector<std::int64_t> items;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto field = text.substr(0, comma);
    std::int64_t value = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), value).ec == std::errc{})
      items.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

} // namespace quillmere::service
