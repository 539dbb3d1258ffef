#include "model/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "model/Clock.h"

namespace quillmere::service {
namespace {

std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& hidden() {
  static std::string secret;
  return secret;
}

std::string_view nameOf(LogLevel level) {
  switch (level) {
  case LogLevel::info:
    return "info";
  case LogLevel::warning:
    return "warning";
  case LogLevel::error:
    return "error";
  }
  return "info";
}

std::string withoutSecret(std::string_view text, const std::string& secret) {
  std::string clean(text);
  if (secret.empty()) return clean;
  for (auto at = clean.find(secret); at != std::string::npos; at = clean.find(secret, at))
    clean.replace(at, secret.size(), "[hidden]");
  return clean;
}

} // namespace

std::string logRecord(std::string_view time, std::string_view text, LogLevel level) {
  const nlohmann::json record{{"time", time}, {"level", nameOf(level)}, {"message", text}};
  // Text from outside (an error from a library, a name) may not be UTF-8.
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void hideInLogs(std::string secret) {
  const std::scoped_lock lock(logMutex());
  hidden() = std::move(secret);
}

void logLine(std::string_view text, LogLevel level) {
  const std::string stamp = isoUtc(SystemClock().now());
  const std::scoped_lock lock(logMutex());
  const std::string line = logRecord(stamp, withoutSecret(text, hidden()), level) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace quillmere::service
