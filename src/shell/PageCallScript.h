#pragma once
// How native code calls the page: a script that calls one function of
// window.quillmere. Shared by every shell.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The script that calls window.quillmere.<function> with the elements of an
// array as its arguments (any other value is the one argument). Nothing when
// the name is not a plain identifier.
[[nodiscard]] std::optional<std::string> pageCallScript(std::string_view function,
                                                        const nlohmann::json& args);

// The document-start script that passes each message the page's bridge
// dispatches (a string in the detail of the message event) to `channel`, a
// script expression for an object with postMessage, in the top document only.
[[nodiscard]] std::string messageRelayScript(std::string_view channel);

} // namespace quillmere
