// quillmere-service: the statistics service over Riot's API.

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include <pthread.h>

#include "app/KeyCommands.h"
#include "app/Service.h"
#include "log/Log.h"
#include "store/OpenStore.h"

namespace {

std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The personal service's database folder holds one user's data: theirs alone.
void makeDataFolder(const std::string& database) {
  const auto folder = std::filesystem::path(database).parent_path();
  if (folder.empty() || std::filesystem::exists(folder)) return;
  std::filesystem::create_directories(folder.parent_path());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make the data folder " + folder.string());
}

// Until SIGINT or SIGTERM, or with an idle limit until the service has been
// idle that long: socket activation starts it again for the next request.
void serveUntilStopped(const sigset_t& stopSignals, const quillmere::service::Service& service,
                       int idleSeconds) {
  using quillmere::service::logLine;
  if (idleSeconds == 0) {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    logLine("stopping");
    return;
  }
  constexpr timespec kLook{0, 250'000'000};
  for (;;) {
    if (sigtimedwait(&stopSignals, nullptr, &kLook) > 0) {
      logLine("stopping");
      return;
    }
    if (service.idleFor(std::chrono::seconds(idleSeconds))) {
      logLine("no request and no job for " + std::to_string(idleSeconds) +
              " s: stopping until the next request");
      return;
    }
  }
}

bool asked(const std::vector<std::string>& arguments, std::string_view option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

} // namespace

int main(int argc, char** argv) {
  using namespace quillmere::service;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (asked(arguments, "--help")) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (asked(arguments, "--version")) {
    std::printf("quillmere-service %s\n", QUILLMERE_SERVICE_VERSION);
    return 0;
  }
  if (!arguments.empty() && (arguments[0] == "set-key" || arguments[0] == "check-key")) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    try {
      return arguments[0] == "set-key" ? setKeyCommand(rest, environment)
                                       : checkKeyCommand(rest, environment);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quillmere-service %s: %s\n", arguments[0].c_str(), error.what());
      return 2;
    }
  }

  const auto read = readSettings({arguments, environment, readWholeFile});
  if (const auto* problem = std::get_if<std::string>(&read)) {
    std::fprintf(stderr, "quillmere-service: %s\n%s", problem->c_str(), usage().c_str());
    return 2;
  }
  const auto& settings = std::get<ServiceSettings>(read);

  // SIGINT and SIGTERM are waited for with sigwait, so stopping never runs
  // inside a signal handler. The mask is set before any thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    if (settings.personal) makeDataFolder(settings.database);
    Service service(settings);
    service.start();
    std::string endpoints;
    for (const auto& endpoint : service.endpoints()) endpoints += (endpoints.empty() ? "" : ", ") + endpoint;
    logLine("listening on " + endpoints + " with database " + describeStore(settings.database));
    serveUntilStopped(stopSignals, service, settings.exitWhenIdleSeconds);
    service.stop();
  } catch (const std::exception& error) {
    logLine(std::string("cannot run: ") + error.what(), LogLevel::error);
    return 1;
  }
  return 0;
}
