#pragma once
// The one door to HTTP. The shell implements it on libsoup; tests fake it.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quillmere {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::map<std::string, std::string> headers;
};

struct HttpResponse {
  int status = 0;
  std::string body;
};

class HttpClient {
public:
  // Called once, on the UI thread, with the final answer or nothing when no
  // answer came (any transport failure).
  using Done = std::function<void(std::optional<HttpResponse>)>;

  virtual ~HttpClient() = default;
  virtual void send(HttpRequest request, Done done) = 0;
};

} // namespace quillmere
