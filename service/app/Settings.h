#pragma once
// The service's settings from its command line, an optional configuration
// file and the environment. The API key is never taken from the command
// line, where other users of the machine could read it.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/Api.h"
#include "api/HttpServer.h"
#include "jobs/WorkerPool.h"
#include "riot/RiotSettings.h"

namespace quillmere::service {

struct ServiceSettings {
  bool personal = false; // one user's own service: their folders, their key file
  std::string database = "quillmere.db";
  // An address for TCP, or "unix:" and the path of a Unix socket.
  std::string listen = "127.0.0.1";
  int port = 8080;
  HttpSettings http;
  // Stop after this long with no request and no job (socket activation
  // starts it again); 0 never stops.
  int exitWhenIdleSeconds = 0;
  TimeMs databaseTimeoutMs = 5000; // the longest wait on a PostgreSQL server
  int retentionDays = 7;           // ended jobs and matches no stored player played in
  RiotSettings riot;
  WorkerSettings workers;
  ApiSettings api;
};

struct SettingsSources {
  std::vector<std::string> arguments; // without the program name
  std::function<std::optional<std::string>(const std::string&)> environment;
  std::function<std::optional<std::string>(const std::string&)> readFile; // nothing when unreadable
};

// The settings, or a message saying what is wrong (never quoting a key).
[[nodiscard]] std::variant<ServiceSettings, std::string> readSettings(const SettingsSources& sources);

[[nodiscard]] std::string usage();

// A file's whole content; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> readWholeFile(const std::string& path);

} // namespace quillmere::service
