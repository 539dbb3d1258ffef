#include "rules/StaticDataVersion.h"

#include <nlohmann/json.hpp>

#include "rules/StaticData.h"

namespace quillmere {

std::string versionFromAnswer(std::optional<std::string_view> body) {
  if (!body) return std::string(kFallbackVersion);
  const auto list = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array() || list.empty()) return std::string(kFallbackVersion);
  const auto& first = list.front();
  // An empty text would build addresses with an empty version segment.
  if (!first.is_string() || first.get_ref<const std::string&>().empty()) return std::string(kFallbackVersion);
  return first.get<std::string>();
}

} // namespace quillmere
