#pragma once
// The HttpClient on libsoup 3: asynchronous on the main loop, TLS verified,
// redirects followed, no cookies or credentials; bodies read up to
// kMaxBodyBytes and every exchange bounded by kRequestTimeoutSeconds.

#include <libsoup/soup.h>

#include <string>

#include "core/HttpClient.h"
#include "src/glib/GObjectPtr.h"

namespace quillmere {

class SoupHttpClient final : public HttpClient {
public:
  explicit SoupHttpClient(unsigned timeoutSeconds = kRequestTimeoutSeconds);
  // Every request goes to the Unix socket at this path, whatever host its
  // address names: a session's remote-connectable takes all its traffic, so
  // such a client serves one service and nothing else.
  static SoupHttpClient throughUnixSocket(const std::string& socketPath,
                                          unsigned timeoutSeconds = kRequestTimeoutSeconds);
  void send(HttpRequest request, Done done) override;

private:
  SoupHttpClient(glib::GObjectPtr<SoupSession> session, unsigned timeoutSeconds);

  glib::GObjectPtr<SoupSession> session_;
  unsigned timeoutSeconds_;
};

} // namespace quillmere
