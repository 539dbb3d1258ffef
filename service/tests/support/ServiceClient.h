#pragma once
// A plain HTTP client for the service under test, and waiting on conditions.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillmere::service::testing {

struct Reply {
  int status = 0;
  nlohmann::json body;
};

class ServiceClient {
public:
  explicit ServiceClient(int port) : client_("127.0.0.1", port) {}
  // Connects from another loopback address, as another client would.
  ServiceClient(int port, const std::string& from) : client_("127.0.0.1", port) {
    client_.set_interface(from);
  }

  Reply get(const std::string& target) { return answer(client_.Get(target)); }
  Reply post(const std::string& target) { return answer(client_.Post(target)); }

private:
  static Reply answer(const httplib::Result& result) {
    if (!result) return {};
    return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
  }
  httplib::Client client_;
};

// Polls the condition until it holds or 30 s have passed.
inline bool eventually(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

} // namespace quillmere::service::testing
