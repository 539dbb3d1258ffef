#include "src/shell/PageCallScript.h"

#include "ui/PageContract.h"

#include <algorithm>

namespace quillmere {
namespace {

bool isIdentifier(std::string_view name) {
  const auto start = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
  };
  const auto rest = [&](char c) { return start(c) || (c >= '0' && c <= '9'); };
  return !name.empty() && start(name.front()) && std::all_of(name.begin() + 1, name.end(), rest);
}

// JSON text is a JavaScript literal; invalid UTF-8 becomes U+FFFD instead of throwing.
std::string literal(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::optional<std::string> pageCallScript(std::string_view function, const nlohmann::json& args) {
  if (!isIdentifier(function)) return std::nullopt;
  std::string script = "window.quillmere.";
  script += function;
  script += '(';
  if (args.is_array()) {
    bool first = true;
    for (const auto& arg : args) {
      if (!first) script += ", ";
      script += literal(arg);
      first = false;
    }
  } else {
    script += literal(args);
  }
  script += ");";
  return script;
}

std::string messageRelayScript(std::string_view channel) {
  std::string script = R"js((() => {
  if (window !== window.top) return;
  const channel = )js";
  script += channel;
  script += R"js(;
  if (!channel) return;
  window.addEventListener(")js";
  script += page::kMessageEvent;
  script += R"js(", (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail);
  });
})();)js";
  return script;
}

} // namespace quillmere
