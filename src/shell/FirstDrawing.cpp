#include "src/shell/FirstDrawing.h"

#include "src/shell/NativeWorld.h"

#include <nlohmann/json.hpp>

namespace quillmere {
namespace {

// JSON text is a JavaScript literal; invalid UTF-8 becomes U+FFFD instead of throwing.
std::string literal(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string firstDrawingScript(std::string_view storageKey, const std::vector<StoredValueDrawing>& drawings,
                               std::string_view fallbackMarkup) {
  auto pairs = nlohmann::json::array();
  for (const auto& drawing : drawings) pairs.push_back({drawing.storedValue, drawing.markup});
  // A Map, not an object literal: no stored value can reach a prototype's member.
  std::string script = "(() => {\n  const drawings = new Map(";
  script += literal(pairs);
  script += ");\n  const fallback = ";
  script += literal(std::string(fallbackMarkup));
  script += ";\n  const key = ";
  script += literal(std::string(storageKey));
  script += R"js(;
  const draw = () => {
    const root = document.getElementById('root');
    if (!root) return false;
    // Anything already there is the page's own drawing, which is newer.
    if (!root.firstChild) {
      let stored = null;
      try {
        stored = window.localStorage.getItem(key);
      } catch {
        // storage disabled: the fallback
      }
      root.innerHTML = drawings.get(stored) ?? fallback;
    }
    return true;
  };
  if (draw()) return;
  const parsing = new MutationObserver(() => {
    if (draw()) parsing.disconnect();
  });
  parsing.observe(document, { childList: true, subtree: true });
})();)js";
  return script;
}

FirstDrawing::FirstDrawing(WebKitUserContentManager* content, std::string_view storageKey,
                           const std::vector<StoredValueDrawing>& drawings, std::string_view fallbackMarkup)
    : content_(glib::retainGObject(content)) {
  // In the native world: the page's own scripts cannot see or change it. User scripts are not
  // subject to the document's content security policy.
  script_.reset(webkit_user_script_new_for_world(
      firstDrawingScript(storageKey, drawings, fallbackMarkup).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kNativeWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), script_.get());
}

FirstDrawing::~FirstDrawing() {
  webkit_user_content_manager_remove_script(content_.get(), script_.get());
}

} // namespace quillmere
