#pragma once
// One HTTPS connection's worth of libcurl: a handle kept alive between calls
// to the same host. Certificates and host names are verified; redirects are
// not followed, so the key never travels to another host.

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "riot/HttpAnswer.h"

namespace quillmere::service {

enum class PlainHttp { refused, allowed };

class CurlClient {
public:
  explicit CurlClient(PlainHttp plainHttp);
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  // Nothing when no answer came (no connection, a TLS failure, a time-out, a
  // body larger than any Riot answer, a stop requested meanwhile). Calls on
  // one client take turns.
  [[nodiscard]] std::optional<HttpAnswer> get(const std::string& url,
                                              const std::vector<std::pair<std::string, std::string>>& headers,
                                              std::stop_token stop = {});

private:
  struct Handle;
  std::mutex mutex_;
  std::unique_ptr<Handle> handle_;
};

} // namespace quillmere::service
