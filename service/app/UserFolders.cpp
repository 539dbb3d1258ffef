/*
 * Works out where the personal service's files belong from environment variables alone; the disk
 * is not touched, so a path may not exist yet. userFolder picks the base folder, inFolder adds
 * "quillmere" and a file name, and a base folder that cannot be told comes out as nothing.
 */
#include "app/UserFolders.h"

namespace quillmere::service {
namespace {

// An empty or relative value counts as unset: "data" is passed over, "/srv/data" is taken. HOME
// goes through the same test.
std::optional<std::filesystem::path> absolute(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> inFolder(UserFolder which, const Environment& environment,
                                              const char* name) {
  auto folder = userFolder(which, environment);
  if (!folder) return std::nullopt;
  return *folder / "quillmere" / name;
}

} // namespace

std::optional<std::filesystem::path> userFolder(UserFolder which, const Environment& environment) {
  switch (which) {
  case UserFolder::config:
    if (auto set = absolute(environment("XDG_CONFIG_HOME"))) return set;
    if (auto home = absolute(environment("HOME"))) return *home / ".config";
    return std::nullopt;
  case UserFolder::data:
    if (auto set = absolute(environment("XDG_DATA_HOME"))) return set;
    if (auto home = absolute(environment("HOME"))) return *home / ".local" / "share";
    return std::nullopt;
  case UserFolder::runtime:
    return absolute(environment("XDG_RUNTIME_DIR"));
  }
  // Reached only by a value outside the enumerators, since each case returns.
  return std::nullopt;
}

std::optional<std::filesystem::path> personalKeyFile(const Environment& environment) {
  return inFolder(UserFolder::config, environment, "riot.key");
}

std::optional<std::filesystem::path> personalDatabase(const Environment& environment) {
  return inFolder(UserFolder::data, environment, "quillmere.db");
}

std::optional<std::filesystem::path> personalSocket(const Environment& environment) {
  return inFolder(UserFolder::runtime, environment, "service.sock");
}

} // namespace quillmere::service
