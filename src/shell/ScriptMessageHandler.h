#pragma once
// A named script message handler of a user content manager, registered for as
// long as this object lives, with the callback its messages reach. Unregistered
// and disconnected together, so no message arrives for an owner that is gone.

#include "src/glib/GObjectPtr.h"
#include "src/glib/SignalConnection.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace quillmere {

class ScriptMessageHandler {
public:
  // The value the page posted; never null.
  using Receive = std::function<void(JSCValue*)>;

  // Scripts of `world` alone may post to it; with no world, the page's own scripts may.
  ScriptMessageHandler(WebKitUserContentManager* content, std::string name, std::optional<std::string> world,
                       Receive receive);
  ScriptMessageHandler(const ScriptMessageHandler&) = delete;
  ScriptMessageHandler& operator=(const ScriptMessageHandler&) = delete;
  ~ScriptMessageHandler();

private:
  static void handleMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

  glib::GObjectPtr<WebKitUserContentManager> content_;
  std::string name_;
  std::optional<std::string> world_;
  Receive receive_;
  bool registered_ = false; // a name already taken stays with its owner
  glib::SignalConnection received_;
};

} // namespace quillmere
