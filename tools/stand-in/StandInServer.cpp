#include "StandInServer.h"

#include "Routes.h"

#include <algorithm>
#include <thread>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillmere::standin {
namespace {

constexpr std::size_t kWorkerThreads = 32; // idle keep-alive connections each hold one
constexpr std::size_t kMaxRequestBody = 64 * 1024;

std::string_view errorCodeFor(int status) {
  switch (status) {
  case 404:
    return "NOT_FOUND";
  case 405:
    return "METHOD_NOT_ALLOWED";
  case 413:
    return "PAYLOAD_TOO_LARGE";
  case 414:
    return "URI_TOO_LONG";
  default:
    return status < 500 ? "BAD_REQUEST" : "INTERNAL";
  }
}

// Declares the whole body but closes the connection after `cutAfter` bytes:
// the library drops a connection whose content provider gives up.
void cutShort(httplib::Response& response, std::string body, std::size_t cutAfter,
              const std::string& contentType) {
  const std::size_t declared = body.size();
  const std::size_t cut = std::min(cutAfter, declared);
  response.set_content_provider(
      declared, contentType,
      [body = std::move(body), cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= cut) return false;
        return sink.write(body.data() + offset, std::min(length, cut - offset));
      });
}

} // namespace

StandInServer::StandInServer(StandInOptions options)
    : service_(std::move(options)), log_(service_.options().printRequests ? stdout : nullptr),
      server_(std::make_unique<httplib::Server>()) {
  // httplib takes ownership of the queue it is handed.
  server_->new_task_queue = [] { return std::make_unique<httplib::ThreadPool>(kWorkerThreads).release(); };
  server_->set_payload_max_length(kMaxRequestBody);
  // The library's default shares the port (SO_REUSEPORT), so a second stand-in,
  // a stale one left by an earlier run for instance, would take part of the
  // traffic unseen. A port in use must make bind() fail instead.
  server_->set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });

  // One handler for every method and path: routing reads the raw target,
  // because the library's decoded path has lost encoded slashes.
  const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
    auto reply = route(service_, log_, request.method, request.target);
    if (reply.delay.count() > 0) holdBack(reply.delay);
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name.c_str(), value);
    if (reply.cutAfter) {
      cutShort(response, std::move(reply.body), *reply.cutAfter, reply.contentType);
    } else {
      response.set_content(reply.body, reply.contentType.c_str());
    }
  };
  const std::string anyPath = R"([\s\S]*)";
  server_->Get(anyPath, handle);
  server_->Post(anyPath, handle);
  server_->Put(anyPath, handle);
  server_->Patch(anyPath, handle);
  server_->Delete(anyPath, handle);
  server_->Options(anyPath, handle);

  // Answers the library makes itself (an unparsable request, an unknown
  // method, a body too large) still carry an ErrorBody.
  server_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(dumpJson({{"error",
                                        {{"code", errorCodeFor(response.status)},
                                         {"message", "The request was not understood."}}}}),
                             "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(
            dumpJson({{"error", {{"code", "INTERNAL"}, {"message", "The stand-in service failed."}}}}),
            "application/json");
      });
  // Recorded before the answer goes out, so whoever has the answer can
  // already find the request in the log.
  server_->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (request.target != "/__requests") log_.record(request.method, request.target, response.status);
  });
}

StandInServer::~StandInServer() = default;

std::optional<int> StandInServer::bind(int port) {
  const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                              : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return std::nullopt;
  return bound;
}

bool StandInServer::run() {
  {
    const std::scoped_lock lock(stopMutex_);
    if (stopping_) return true;
    runEntered_ = true;
  }
  const bool served = server_->listen_after_bind();
  runFinished_ = true;
  return served;
}

// The library ignores a stop that comes before its accept loop is running,
// and asserts on a second one: wait for the loop, then stop it once.
void StandInServer::stop() {
  bool runEntered = false;
  {
    const std::scoped_lock lock(stopMutex_);
    if (std::exchange(stopping_, true)) return;
    runEntered = runEntered_;
  }
  stopSignal_.notify_all();
  if (!runEntered) return;
  while (!server_->is_running() && !runFinished_) std::this_thread::yield();
  server_->stop();
}

void StandInServer::holdBack(std::chrono::milliseconds delay) {
  std::unique_lock lock(stopMutex_);
  stopSignal_.wait_for(lock, delay, [this] { return stopping_; });
}

} // namespace quillmere::standin
