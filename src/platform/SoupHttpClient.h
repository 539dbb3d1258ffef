#pragma once
// The HttpClient on libsoup 3: asynchronous on the main loop, TLS verified,
// redirects followed, no cookies or credentials; bodies read up to
// kMaxBodyBytes and every exchange bounded by kRequestTimeoutSeconds.

#include <libsoup/soup.h>

#include "core/HttpClient.h"
#include "src/glib/GObjectPtr.h"

namespace quillmere {

class SoupHttpClient final : public HttpClient {
public:
  explicit SoupHttpClient(unsigned timeoutSeconds = kRequestTimeoutSeconds);
  void send(HttpRequest request, Done done) override;

private:
  glib::GObjectPtr<SoupSession> session_;
  unsigned timeoutSeconds_;
};

} // namespace quillmere
