#include "src/shell/PageBridge.h"

#include "src/glib/GLibPtr.h"
#include "src/shell/MainWindow.h"
#include "src/shell/NativeWorld.h"
#include "ui/PageContract.h"

#include <algorithm>

namespace quillmere {
namespace {

constexpr const char* kHandlerName = "quillmere";

// The page's bridge cannot reach the channel itself: it dispatches its message
// text as the detail of the message event, and this relay, in the top
// document's native world only, posts it on. A frame has no relay.
std::string relayScript() {
  std::string script = R"js((() => {
  const channel = window.webkit.messageHandlers.quillmere;
  window.addEventListener(")js";
  script += page::kMessageEvent;
  script += R"js(", (event) => {
    if (typeof event.detail === 'string') channel.postMessage(event.detail);
  });
})();)js";
  return script;
}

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

PageBridge::PageBridge(MainWindow& window)
    : content_(glib::retainGObject(window.userContentManager())),
      view_(glib::retainGObject(window.webView())),
      channel_(content_.get(), kHandlerName, kNativeWorld, [this](JSCValue* value) { received(value); }) {
  relay_.reset(webkit_user_script_new_for_world(relayScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kNativeWorld,
                                                nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), relay_.get());
}

PageBridge::~PageBridge() {
  webkit_user_content_manager_remove_script(content_.get(), relay_.get());
}

void PageBridge::call(std::string_view function, const nlohmann::json& args) {
  const auto script = pageCallScript(function, args);
  if (!script) return;
  webkit_web_view_evaluate_javascript(view_.get(), script->c_str(), static_cast<gssize>(script->size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageBridge::received(JSCValue* value) const {
  if (!jsc_value_is_string(value) || !handler_) return;
  const glib::GCharPtr text(jsc_value_to_string(value));
  if (text) handler_(text.get());
}

} // namespace quillmere
