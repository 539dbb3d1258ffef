// quillmere-riot-standin: a stand-in of Riot's API on 127.0.0.1 with demo
// players, for trying the service without a Riot key or the internet.
//
//   quillmere-riot-standin [--port N] [--key KEY] [--app-limit 20:1,100:120]
//
// Every minute the demo players "play a game": their LP and match lists move.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "DemoWorld.h"

namespace {

// Reads a list such as "20:1,100:120" into {20, 1} and {100, 120}. A part without a colon, or with
// a side that does not start with a number, adds nothing, and an empty text gives an empty list.
std::vector<quillmere::service::standin::Limit> limitsFrom(std::string_view text) {
  std::vector<quillmere::service::standin::Limit> limits;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const auto pair = text.substr(0, comma);
    // The colon is tested first, because both ranges below are measured from its position.
    const auto colon = pair.find(':');
    int count = 0, seconds = 0;
    if (colon != std::string_view::npos &&
        std::from_chars(pair.data(), pair.data() + colon, count).ec == std::errc{} &&
        std::from_chars(pair.data() + colon + 1, pair.data() + pair.size(), seconds).ec == std::errc{})
      limits.push_back({count, seconds});
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return limits;
}

} // namespace

int main(int argc, char** argv) {
  using namespace quillmere::service::standin;
  std::string key = "RGAPI-stand-in";
  // Each routing host allows 20 calls a second and 100 per two minutes unless --app-limit replaces
  // them; no method has a limit of its own.
  Limits limits{{{20, 1}, {100, 120}}, {}};
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    if (name == "--key")
      key = argv[i + 1];
    else if (name == "--app-limit")
      limits.app = limitsFrom(argv[i + 1]);
    else if (name == "--port")
      port = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr,
                   "usage: quillmere-riot-standin [--port N] [--key KEY] [--app-limit 20:1,100:120]\n");
      return 2;
    }
  }

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  RiotStandIn riot(key, limits, port);
  putDemoWorld(riot, 0);
  std::printf("Riot stand-in on http://127.0.0.1:%d/{host} (key %s)\n", riot.port(), key.c_str());
  std::printf("demo players: Vorin#EUW (euw1), Zoë Ünder#KR1 (kr), Kestrel#NA1 (na1)\n");
  // Output to a pipe is buffered in full, so without the flush a parent process would wait for the
  // port.
  std::fflush(stdout);

  const timespec minute{60, 0};
  // Game 0 was put before the loop, so the first minute brings game 1.
  for (int games = 1;; ++games) {
    // A signal number is positive and ends the loop; a minute without one yields -1 and moves the
    // world on.
    if (sigtimedwait(&stopSignals, nullptr, &minute) > 0) break;
    putDemoWorld(riot, games);
  }
  return 0;
}
