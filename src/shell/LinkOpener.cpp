#include "src/shell/LinkOpener.h"

#include "src/glib/GLibPtr.h"
#include "src/glib/GObjectPtr.h"
#include "src/shell/NativeWorld.h"

namespace quillmere {
namespace {

constexpr const char* kHandlerName = "opener";
constexpr const char* kChannel =
    "window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.opener";

void openExternal(JSCValue* value) {
  if (!jsc_value_is_object(value)) return;
  const glib::GCharPtr json(jsc_value_to_json(value, 0));
  if (!json) return;
  if (const auto address = externalAddressOf(json.get()))
    g_app_info_launch_default_for_uri_async(address->c_str(), nullptr, nullptr, nullptr, nullptr);
}

} // namespace

LinkOpener::LinkOpener(WebKitUserContentManager* content)
    : channel_(content, kHandlerName, kNativeWorld, &openExternal) {
  const auto script =
      glib::GLibPtr<WebKitUserScript, webkit_user_script_unref>(webkit_user_script_new_for_world(
          clickWatcherScript(kChannel).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kNativeWorld, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

} // namespace quillmere
