#include "api/HttpServer.h"

#include <thread>
#include <utility>

#include <httplib.h>

#include "api/Api.h"
#include "api/WireRecords.h"

namespace quillmere::service {
namespace {

constexpr std::size_t kMaxRequestBody = 16 * 1024;

std::string_view errorCodeFor(int status) {
  switch (status) {
  case 404:
    return "NOT_FOUND";
  case 413:
    return "PAYLOAD_TOO_LARGE";
  case 414:
    return "URI_TOO_LONG";
  default:
    return status < 500 ? "BAD_REQUEST" : "INTERNAL";
  }
}

} // namespace

HttpServer::HttpServer(Api& api, int threads) : server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [threads] {
    return std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(threads)).release();
  };
  server_->set_payload_max_length(kMaxRequestBody);
  // The library writes a reply's head and body separately; with Nagle on, the
  // body waits for the client's delayed ACK (about 40 ms on Linux) every time.
  server_->set_tcp_nodelay(true);
  const auto handle = [&api](const httplib::Request& request, httplib::Response& response) {
    const ApiReply reply = api.handle(request.method, request.target, request.remote_addr);
    response.status = reply.status;
    response.set_content(dumpJson(reply.body), "application/json");
  };
  const std::string anyPath = R"([\s\S]*)";
  server_->Get(anyPath, handle);
  server_->Post(anyPath, handle);
  server_->Put(anyPath, handle);
  server_->Patch(anyPath, handle);
  server_->Delete(anyPath, handle);
  server_->Options(anyPath, handle);

  // Answers the library makes itself (an unparsable request, a body too
  // large) still carry an error body.
  server_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(
            dumpJson(errorJson(errorCodeFor(response.status), "The request was not understood.")),
            "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(dumpJson(errorJson("INTERNAL", "The service failed to answer.")),
                             "application/json");
      });
}

HttpServer::~HttpServer() = default;

std::optional<int> HttpServer::bind(const std::string& host, int port) {
  const int bound =
      port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return std::nullopt;
  return bound;
}

bool HttpServer::run() {
  {
    const std::scoped_lock lock(stopMutex_);
    if (stopping_) return true;
    runEntered_ = true;
  }
  const bool served = server_->listen_after_bind();
  runFinished_ = true;
  return served;
}

// The library ignores a stop that comes before its accept loop runs, and
// asserts on a second one: wait for the loop, then stop it once.
void HttpServer::stop() {
  bool runEntered = false;
  {
    const std::scoped_lock lock(stopMutex_);
    if (std::exchange(stopping_, true)) return;
    runEntered = runEntered_;
  }
  if (!runEntered) return;
  while (!server_->is_running() && !runFinished_) std::this_thread::yield();
  server_->stop();
}

} // namespace quillmere::service
