#pragma once
// A client socket that sends exactly the bytes it is given: for requests no
// HTTP library would send, Unix sockets and chosen source addresses.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillmere::service::testing {

class RawConnection {
public:
  // TCP to 127.0.0.1:port, from `source` (any address of 127/8).
  static RawConnection tcp(int port, const std::string& source = "127.0.0.1") {
    RawConnection connection(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (::bind(connection.fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
      throw std::runtime_error("cannot bind to " + source);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (connect(connection.fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
      throw std::runtime_error("cannot connect");
    return connection;
  }

  static RawConnection unix(const std::string& path) {
    RawConnection connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::strncpy(to.sun_path, path.c_str(), sizeof to.sun_path - 1);
    if (connect(connection.fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
      throw std::runtime_error("cannot connect to " + path);
    return connection;
  }

  RawConnection(RawConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  RawConnection& operator=(RawConnection&&) = delete;
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return; // the other end has closed: what it answered is still readable
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }

  // What arrives until the other end closes, or until `within` has passed.
  struct Received {
    std::string bytes;
    bool closed = false;
  };
  Received receive(std::chrono::milliseconds within) {
    Received received;
    const auto giveUp = std::chrono::steady_clock::now() + within;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return received;
      char buffer[4096];
      const auto n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        received.closed = true;
        return received;
      }
      received.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // One whole answer with a Content-Length, or what came before the wait ended.
  std::string answer(std::chrono::milliseconds within = std::chrono::seconds(10)) {
    std::string bytes;
    const auto giveUp = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < giveUp) {
      const auto headEnd = bytes.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        const auto length = bytes.find("Content-Length: ");
        if (length != std::string::npos && length < headEnd &&
            bytes.size() >= headEnd + 4 + std::stoul(bytes.substr(length + 16)))
          return bytes;
      }
      const auto more = receive(std::chrono::milliseconds(50));
      bytes += more.bytes;
      if (more.closed) break;
    }
    return bytes;
  }

private:
  explicit RawConnection(int fd) : fd_(fd) {
    if (fd_ < 0) throw std::runtime_error("no socket");
  }
  int fd_;
};

} // namespace quillmere::service::testing
