#include "src/win/AssetAnswer.h"

namespace quillmere::win {
namespace {

bool isSafeHeaderText(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

void addHeader(std::string& block, std::string_view name, std::string_view value) {
  if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) return;
  if (!block.empty()) block += "\r\n";
  block += name;
  block += ": ";
  block += value;
}

} // namespace

std::string_view reasonPhrase(int status) noexcept {
  switch (status) {
  case 200:
    return "OK";
  case 404:
    return "Not Found";
  case 500:
    return "Internal Server Error";
  default:
    return "";
  }
}

std::string headerBlock(const AssetResponse& response, std::string_view contentSecurityPolicy) {
  std::string block;
  addHeader(block, "Content-Type", response.contentType);
  for (const auto& [name, value] : response.headers) addHeader(block, name, value);
  if (!contentSecurityPolicy.empty()) addHeader(block, "Content-Security-Policy", contentSecurityPolicy);
  return block;
}

} // namespace quillmere::win
