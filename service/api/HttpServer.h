#pragma once
// The endpoints on cpp-httplib. Routing reads the raw target, because the
// library's decoded path has lost encoded slashes.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace quillmere::service {

class Api;

class HttpServer {
public:
  explicit HttpServer(Api& api, int threads = 8);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (0 picks a free port) and yields the bound port.
  [[nodiscard]] std::optional<int> bind(const std::string& host, int port);
  // Serves until stop(); false when serving failed.
  bool run();
  // From any thread, once or more, before or while run() runs.
  void stop();

private:
  std::unique_ptr<httplib::Server> server_;
  std::mutex stopMutex_;
  bool stopping_ = false;
  bool runEntered_ = false;
  std::atomic<bool> runFinished_ = false;
};

} // namespace quillmere::service
