#pragma once
// The service on a loopback HTTP server.

#include "RequestLog.h"
#include "StandInService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace httplib {
class Server;
}

namespace quillmere::standin {

class StandInServer {
public:
  explicit StandInServer(StandInOptions options = {});
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and yields the bound port.
  [[nodiscard]] std::optional<int> bind(int port);
  // Serves until stop(); false when serving failed.
  [[nodiscard]] bool run();
  // From any thread; also cuts short answers that are being held back.
  void stop();

private:
  void holdBack(std::chrono::milliseconds delay);

  StandInService service_;
  RequestLog log_;
  std::unique_ptr<httplib::Server> server_;
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  bool runEntered_ = false;
  std::atomic<bool> runFinished_ = false;
};

} // namespace quillmere::standin
