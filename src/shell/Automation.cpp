#include "src/shell/Automation.h"

#include "src/glib/GLibPtr.h"
#include "src/shell/AppIdentity.h"

#include <string>

namespace quillmere {
namespace {

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  const glib::GLibPtr<WebKitApplicationInfo, webkit_application_info_unref> info(
      webkit_application_info_new());
  const std::string name(kProductName);
  webkit_application_info_set_name(info.get(), name.c_str());
  webkit_application_info_set_version(info.get(), kVersionMajor, kVersionMinor, kVersionMicro);
  webkit_automation_session_set_application_info(session, info.get());
  // Tied to the view: the handler goes away with it.
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(onCreateWebView), view, GConnectFlags{});
}

} // namespace

void allowAutomation(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_object(context, "automation-started", G_CALLBACK(onAutomationStarted), view,
                          GConnectFlags{});
}

} // namespace quillmere
