#pragma once
// Links meant for the outside world open in the system's default program: a
// document-start script watches clicks and posts the address, which native
// code checks before handing it to the system. Shared by every shell.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

inline constexpr std::size_t kMaxExternalAddressLength = 2048;

// The address of a well-formed {"type":"openExternal","url":...} message whose
// scheme is http, https, mailto or tel; nothing for any other message.
[[nodiscard]] std::optional<std::string> externalAddressOf(std::string_view messageJson);

// The click watcher, posting {type: 'openExternal', url} to `channel`, a script
// expression for an object with postMessage (or nothing: then it does nothing).
[[nodiscard]] std::string clickWatcherScript(std::string_view channel);

} // namespace quillmere
