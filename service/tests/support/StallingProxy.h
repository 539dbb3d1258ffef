/*
 * Relays bytes between TCP clients and the Unix socket at the given path, from one background
 * thread that starts with the object. Each accepted client gets its own connection to that socket,
 * and the two descriptors are kept and closed as a pair. stall() and resume() only flip an atomic
 * flag, which the thread reads once per round, so a change takes effect at a following round and
 * not at the call.
 */
#pragma once
// A TCP proxy on a free loopback port in front of a Unix socket, that can
// stall: while stalled it forwards nothing and answers nothing, as a
// database host that drops packets would, without refusing a connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::service::testing {

class StallingProxy {
public:
  explicit StallingProxy(std::string unixPath) : target_(std::move(unixPath)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the kernel choose, and getsockname reads the choice back.
    // On failure port() stays 0 and no thread runs.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::jthread([this](std::stop_token stop) { pump(stop); });
  }
  ~StallingProxy() {
    // Assigning an empty jthread requests a stop and joins, so the descriptors below are closed
    // only once the thread no longer uses them.
    thread_ = {};
    for (const Pair& pair : pairs_) closePair(pair);
    for (int held : held_) close(held);
    close(listener_);
  }
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  [[nodiscard]] int port() const { return port_; }
  void stall() { stalled_ = true; }
  void resume() { stalled_ = false; }

private:
  struct Pair {
    int client;
    int server;
  };

  static void closePair(const Pair& pair) {
    close(pair.client);
    close(pair.server);
  }

  int connectTarget() const {
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, target_.c_str(), sizeof address.sun_path - 1);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(server);
      return -1;
    }
    return server;
  }

  // Copies what one side sent to the other; false when either side is gone.
  static bool forward(int from, int to) {
    char buffer[16384];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) return false;
    for (ssize_t sent = 0; sent < got;) {
      const ssize_t wrote = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
      if (wrote <= 0) return false;
      sent += wrote;
    }
    return true;
  }

  void pump(std::stop_token stop) {
    while (!stop.stop_requested()) {
      const bool stalled = stalled_;
      if (!stalled) {
        // Connections held while stalled were given up by their clients.
        for (int held : held_) close(held);
        held_.clear();
      }
      // While stalled only the listener is polled: bytes on existing pairs stay unread in the
      // kernel and flow again after resume().
      const std::size_t polled = stalled ? 0 : pairs_.size();
      std::vector<pollfd> watched{{listener_, POLLIN, 0}};
      if (!stalled)
        for (const Pair& pair : pairs_) {
          watched.push_back({pair.client, POLLIN, 0});
          watched.push_back({pair.server, POLLIN, 0});
        }
      // The 20 ms timeout bounds how long a quiet round delays noticing a stop or a flag change.
      if (poll(watched.data(), watched.size(), 20) <= 0) continue;
      if (watched[0].revents & POLLIN) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client >= 0) {
          if (stalled) {
            held_.push_back(client);
          } else if (const int server = connectTarget(); server >= 0) {
            pairs_.push_back({client, server});
          } else {
            close(client);
          }
        }
      }
      if (stalled) continue;
      std::vector<Pair> alive;
      for (std::size_t i = 0; i < pairs_.size(); ++i) {
        // Such a pair has no entries in watched, so indexing for it would run past the end; it
        // waits for the next round.
        if (i >= polled) { // accepted after the poll
          alive.push_back(pairs_[i]);
          continue;
        }
        const Pair& pair = pairs_[i];
        // The listener is entry 0, so pair 0 has entries 1 and 2, and pair 1 has 3 and 4.
        const short fromClient = watched[1 + 2 * i].revents;
        const short fromServer = watched[2 + 2 * i].revents;
        bool ok = true;
        // A hangup goes to forward too: its read returns what is left and then 0, which ends the
        // pair.
        if (fromClient & (POLLIN | POLLHUP | POLLERR)) ok = forward(pair.client, pair.server);
        if (ok && (fromServer & (POLLIN | POLLHUP | POLLERR))) ok = forward(pair.server, pair.client);
        if (ok)
          alive.push_back(pair);
        else
          closePair(pair);
      }
      pairs_ = std::move(alive);
    }
  }

  std::string target_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stalled_ = false;
  std::vector<Pair> pairs_;
  std::vector<int> held_;
  std::jthread thread_;
};

} // namespace quillmere::service::testing
