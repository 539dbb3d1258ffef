// quillmere-standin <port>: the stand-in statistics service on 127.0.0.1.

#include "StandInServer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

#include <pthread.h>

namespace {

std::optional<int> parsePort(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || port < 0 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

} // namespace

int main(int argc, char** argv) {
  const auto port = argc == 2 ? parsePort(argv[1]) : std::nullopt;
  if (!port) {
    std::fprintf(stderr, "usage: quillmere-standin <port>   (0 picks a free port)\n");
    return 2;
  }

  // SIGINT and SIGTERM are taken by a thread of their own with sigwait, so
  // stopping the server never runs inside a signal handler. The mask must be
  // set before any thread starts so that every thread inherits it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  quillmere::standin::StandInServer server;
  const auto bound = server.bind(*port);
  if (!bound) {
    std::fprintf(stderr, "quillmere-standin: cannot listen on 127.0.0.1:%d: %s\n", *port,
                 std::strerror(errno));
    return 1;
  }

  bool stoppedBySignal = false;
  std::jthread signalWaiter([&](std::stop_token stopToken) {
    const timespec pollInterval{0, 200'000'000};
    while (!stopToken.stop_requested()) {
      if (sigtimedwait(&stopSignals, nullptr, &pollInterval) > 0) {
        stoppedBySignal = true;
        server.stop();
        return;
      }
    }
  });

  std::printf("listening on http://127.0.0.1:%d\n", *bound);
  std::fflush(stdout);
  const bool served = server.run();
  signalWaiter.request_stop();
  signalWaiter.join();
  return served || stoppedBySignal ? 0 : 1;
}
