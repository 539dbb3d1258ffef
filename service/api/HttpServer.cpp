#include "api/HttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <list>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "api/AddressLimit.h"
#include "api/HttpSession.h"
#include "api/ListenSockets.h"
#include "log/Log.h"

namespace quillmere::service {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;
using Local = asio::local::stream_protocol;

namespace {

// Out of descriptors, accept fails until a connection closes: try again
// shortly rather than spin.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

std::string describe(const Tcp::endpoint& endpoint) {
  const auto address = endpoint.address();
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return "http://" + host + ":" + std::to_string(endpoint.port());
}

} // namespace

struct HttpServer::Listeners {
  Listeners(Api& api, HttpSettings settings, HttpActivity& activity)
      : limit(settings.maxConnectionsPerAddress), context{api, settings, activity}, io(settings.threads) {}

  ~Listeners() {
    for (const auto& path : ownSocketFiles) unlink(path.c_str());
  }

  void accept(Tcp::acceptor& acceptor) {
    acceptor.async_accept(asio::make_strand(io),
                          [this, &acceptor](boost::system::error_code error, Tcp::socket socket) {
                            if (error == asio::error::operation_aborted) return;
                            if (error) return retryLater(acceptor);
                            boost::system::error_code peerError;
                            const auto peer = socket.remote_endpoint(peerError);
                            if (!peerError) {
                              // Over its share, a connection is closed at once: it never holds a
                              // buffer or a deadline.
                              if (auto slot = limit.take(peer.address().to_string()))
                                serveConnection(std::move(socket), context, std::move(*slot));
                            }
                            accept(acceptor);
                          });
  }

  void accept(Local::acceptor& acceptor) {
    acceptor.async_accept(asio::make_strand(io),
                          [this, &acceptor](boost::system::error_code error, Local::socket socket) {
                            if (error == asio::error::operation_aborted) return;
                            if (error) return retryLater(acceptor);
                            serveConnection(std::move(socket), context);
                            accept(acceptor);
                          });
  }

  template <typename Acceptor> void retryLater(Acceptor& acceptor) {
    auto timer = std::make_shared<asio::steady_timer>(io, kAcceptRetry);
    timer->async_wait([this, &acceptor, timer](boost::system::error_code error) {
      if (!error) accept(acceptor);
    });
  }

  AddressLimit limit;
  SessionContext context;
  asio::io_context io;
  // Lists: acceptors are referred to by address from their handlers.
  std::list<Tcp::acceptor> tcp;
  std::list<Local::acceptor> local;
  std::vector<std::string> endpoints;
  std::vector<std::string> ownSocketFiles;
};

HttpServer::HttpServer(Api& api, HttpSettings settings)
    : listeners_(std::make_unique<Listeners>(api, settings, activity_)) {}

HttpServer::~HttpServer() = default;

std::optional<int> HttpServer::bind(const std::string& host, int port) {
  boost::system::error_code error;
  Tcp::resolver resolver(listeners_->io);
  const auto found = resolver.resolve(host, std::to_string(port),
                                      Tcp::resolver::passive | Tcp::resolver::numeric_service, error);
  if (error || found.empty()) return std::nullopt;
  const Tcp::endpoint endpoint = *found.begin();
  Tcp::acceptor acceptor(listeners_->io);
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return std::nullopt;
  const auto bound = acceptor.local_endpoint(error);
  if (error) return std::nullopt;
  listeners_->endpoints.push_back(describe(bound));
  listeners_->tcp.push_back(std::move(acceptor));
  return bound.port();
}

void HttpServer::bindUnix(const std::string& path) {
  const int fd = listenOnUnixSocket(path);
  listeners_->ownSocketFiles.push_back(path);
  listeners_->local.emplace_back(listeners_->io, Local(), fd);
  listeners_->endpoints.push_back("unix:" + path);
}

void HttpServer::adopt(int listeningDescriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(listeningDescriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("a passed descriptor is not a socket");
  if (address.ss_family == AF_UNIX) {
    auto& acceptor = listeners_->local.emplace_back(listeners_->io, Local(), listeningDescriptor);
    listeners_->endpoints.push_back("unix:" + acceptor.local_endpoint().path());
    return;
  }
  if (address.ss_family != AF_INET && address.ss_family != AF_INET6)
    throw std::runtime_error("a passed socket is neither TCP nor Unix");
  auto& acceptor = listeners_->tcp.emplace_back(
      listeners_->io, address.ss_family == AF_INET ? Tcp::v4() : Tcp::v6(), listeningDescriptor);
  listeners_->endpoints.push_back(describe(acceptor.local_endpoint()));
}

std::vector<std::string> HttpServer::endpoints() const {
  return listeners_->endpoints;
}

bool HttpServer::run() {
  for (auto& acceptor : listeners_->tcp) listeners_->accept(acceptor);
  for (auto& acceptor : listeners_->local) listeners_->accept(acceptor);
  const auto serve = [this] {
    for (;;) {
      try {
        listeners_->io.run();
        return;
      } catch (const std::exception& error) {
        logLine(std::string("HTTP handler failed: ") + error.what(), LogLevel::error);
      }
    }
  };
  {
    std::vector<std::jthread> others;
    for (int i = 1; i < listeners_->context.settings.threads; ++i) others.emplace_back(serve);
    serve();
  }
  return true;
}

// A stop before run() leaves the context stopped, so that run() returns at once.
void HttpServer::stop() {
  listeners_->io.stop();
}

} // namespace quillmere::service
