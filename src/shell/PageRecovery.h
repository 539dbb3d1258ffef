#pragma once
// Brings the page back when its web process ends or the document fails to
// load. Native code owns all state, so a fresh page that mounts is drawn as it
// was. A page that keeps failing ends the app with a native error instead.

#include "src/glib/SignalConnection.h"
#include "src/glib/SourceId.h"
#include "src/shell/RecoveryBudget.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quillmere {

class PageRecovery {
public:
  PageRecovery(GtkWindow* window, WebKitWebView* view, std::string startUri);
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

private:
  static void handleTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean handleLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static gboolean reload(gpointer self);

  void failed(const std::string& what);
  void giveUp(const std::string& what);

  GtkWindow* window_;
  WebKitWebView* view_;
  std::string startUri_;
  RecoveryBudget budget_;
  bool givenUp_ = false;
  glib::SourceId pendingReload_;
  glib::SignalConnection terminated_;
  glib::SignalConnection loadFailed_;
};

} // namespace quillmere
