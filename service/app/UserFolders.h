#pragma once
// The user's own folders by the XDG base directory rules: a variable counts
// only when it holds an absolute path, else the default under HOME.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quillmere::service {

using Environment = std::function<std::optional<std::string>(const std::string&)>;

enum class UserFolder { config, data, runtime };

// Nothing when neither the variable nor HOME can say (the runtime folder
// has no default).
[[nodiscard]] std::optional<std::filesystem::path> userFolder(UserFolder which,
                                                              const Environment& environment);

// Where the personal service keeps what is its own.
[[nodiscard]] std::optional<std::filesystem::path> personalKeyFile(const Environment& environment);
[[nodiscard]] std::optional<std::filesystem::path> personalDatabase(const Environment& environment);
[[nodiscard]] std::optional<std::filesystem::path> personalSocket(const Environment& environment);

} // namespace quillmere::service
