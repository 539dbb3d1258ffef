/*
 * Holds one HTTP answer: its status, its body and its headers.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::service {

struct HttpAnswer {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers; // names in lower case

  // The view points into the map, so it must not outlive this answer or a change to its headers.
  [[nodiscard]] std::optional<std::string_view> header(std::string_view lowerName) const {
    const auto found = headers.find(std::string(lowerName));
    if (found == headers.end()) return std::nullopt;
    return found->second;
  }
};

} // namespace quillmere::service
