#pragma once
// The stand-in service as a child process on loopback, and an origin where
// nothing listens, for the tests that run the real HTTP client.

#include <gio/gio.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>

#include "src/glib/GLibPtr.h"
#include "src/glib/GObjectPtr.h"

namespace quillmere::testing {

class StandIn {
public:
  // Port 0 picks a free port.
  explicit StandIn(int port = 0) {
    GError* error = nullptr;
    const std::string portText = std::to_string(port);
    auto launcher = glib::adoptGObject(g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    // A test that crashes, under a sanitizer for instance, leaves no stand-in
    // behind that holds its output open.
    g_subprocess_launcher_set_child_setup(
        launcher.get(), [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, nullptr);
    process_.reset(
        g_subprocess_launcher_spawn(launcher.get(), &error, STANDIN_PATH, portText.c_str(), nullptr));
    glib::GErrorPtr owned(error);
    if (!process_) throw std::runtime_error(glib::messageOf(owned));
    auto lines = glib::adoptGObject(g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
    glib::GCharPtr line(g_data_input_stream_read_line_utf8(lines.get(), nullptr, nullptr, nullptr));
    std::cmatch match;
    if (!line || !std::regex_search(line.get(), match, std::regex(R"(http://127\.0\.0\.1:\d+)")))
      throw std::runtime_error("the stand-in service did not start");
    origin = match.str();
  }
  ~StandIn() {
    g_subprocess_send_signal(process_.get(), SIGTERM);
    g_subprocess_wait(process_.get(), nullptr, nullptr);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  std::string origin;

private:
  glib::GObjectPtr<GSubprocess> process_;
};

inline int portOf(const std::string& origin) {
  return std::stoi(origin.substr(origin.rfind(':') + 1));
}

// An origin on which nothing listens.
inline std::string closedOrigin() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// Runs the main loop until `done` holds, for at most `giveUpSeconds`; false
// when it never did.
inline bool runLoopUntil(const std::function<bool()>& done, int giveUpSeconds = 20) {
  const gint64 giveUp = g_get_monotonic_time() + giveUpSeconds * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < giveUp) g_main_context_iteration(nullptr, TRUE);
  return done();
}

} // namespace quillmere::testing
