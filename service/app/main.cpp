// quillmere-service: the statistics service over Riot's API.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pthread.h>

#include "app/Service.h"
#include "model/Log.h"
#include "store/OpenStore.h"

namespace {

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  using namespace quillmere::service;
  const auto read = readSettings({std::vector<std::string>(argv + 1, argv + argc), environment, readFile});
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
    Service service(settings);
    service.start();
    logLine("listening on http://" + settings.listen + ":" + std::to_string(service.port()) +
            " with database " + describeStore(settings.database));
    int signal = 0;
    sigwait(&stopSignals, &signal);
    logLine("stopping");
    service.stop();
  } catch (const std::exception& error) {
    logLine(std::string("cannot run: ") + error.what(), LogLevel::error);
    return 1;
  }
  return 0;
}
