#pragma once
// Every answered request, for tests that wait until the service has seen
// one: printed as a line on stdout and kept for GET /__requests.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::standin {

class RequestLog {
public:
  explicit RequestLog(std::FILE* echo) : echo_(echo) {}

  // Prints "GET /v1/... -> 202" (when echoing) and keeps the target.
  void record(std::string_view method, std::string_view target, int status);

  // The request targets seen so far, oldest first, as a JSON list.
  [[nodiscard]] std::string targetsJson() const;

private:
  std::FILE* echo_;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
};

} // namespace quillmere::standin
