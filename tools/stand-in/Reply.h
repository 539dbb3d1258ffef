#pragma once
// What the service answers, before it meets the HTTP library.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillmere::standin {

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0}; // held back this long before it is sent
  // The connection closes after this many bytes of the body, short of the
  // length the answer declared.
  std::optional<std::size_t> cutAfter;
};

[[nodiscard]] Reply jsonReply(int status, const nlohmann::json& body);

// {"error":{"code":...,"message":...}}
[[nodiscard]] Reply errorReply(int status, std::string_view code, std::string_view message);

// Text that may carry bytes from a request is never allowed to break a JSON
// answer: invalid UTF-8 is replaced rather than thrown on.
[[nodiscard]] std::string dumpJson(const nlohmann::json& value);

} // namespace quillmere::standin
