#pragma once
// An HttpClient whose answers the test gives, one request at a time.

#include <deque>
#include <stdexcept>
#include <vector>

#include "core/HttpClient.h"

namespace quillmere::testing {

class FakeHttpClient : public HttpClient {
public:
  void send(HttpRequest request, Done done) override {
    sent.push_back(request);
    pending.push_back({std::move(request), std::move(done)});
  }

  [[nodiscard]] bool hasPending() const { return !pending.empty(); }
  [[nodiscard]] const HttpRequest& next() const { return pending.front().request; }

  void answer(int status, std::string body = "") { reply(HttpResponse{status, std::move(body)}); }
  void failNoAnswer() { reply(std::nullopt); }
  // Completes the oldest pending request with this outcome.
  void reply(std::optional<HttpResponse> response) {
    if (pending.empty()) throw std::logic_error("no request is pending");
    Pending p = std::move(pending.front());
    pending.pop_front();
    p.done(std::move(response));
  }

  std::vector<HttpRequest> sent;

private:
  struct Pending {
    HttpRequest request;
    Done done;
  };
  std::deque<Pending> pending;
};

} // namespace quillmere::testing
