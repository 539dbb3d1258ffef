#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the WinHTTP client's tests: it
// answers each connection with the next canned answer, closes it, and keeps
// the requests it read.

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::win::testing {

class LoopbackServer {
public:
  // Answers are raw HTTP responses, used in order; the last one repeats. An
  // empty answer reads the request and then says nothing until the server goes.
  explicit LoopbackServer(std::vector<std::string> answers);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] std::vector<std::string> requests() const;

  // A complete answer with the given status line, extra header lines and body.
  [[nodiscard]] static std::string answer(const std::string& status, const std::string& body,
                                          const std::string& headers = "");

private:
  void serve();

  std::vector<std::string> answers_;
  unsigned short port_ = 0; // before the listener, which sets it
  SOCKET listener_ = INVALID_SOCKET;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A loopback port that nothing listens on.
[[nodiscard]] unsigned short closedLoopbackPort();

} // namespace quillmere::win::testing
