#include "src/shell/ScriptMessageHandler.h"

namespace quillmere {

ScriptMessageHandler::ScriptMessageHandler(WebKitUserContentManager* content, std::string name,
                                           std::optional<std::string> world, Receive receive)
    : content_(glib::retainGObject(content)), name_(std::move(name)), world_(std::move(world)),
      receive_(std::move(receive)) {
  registered_ =
      world_ ? webkit_user_content_manager_register_script_message_handler_in_world(
                   content_.get(), name_.c_str(), world_->c_str())
             : webkit_user_content_manager_register_script_message_handler(content_.get(), name_.c_str());
  if (!registered_) return;
  const std::string signal = "script-message-received::" + name_;
  received_ = glib::SignalConnection(content_.get(), signal.c_str(), G_CALLBACK(handleMessage), this);
}

ScriptMessageHandler::~ScriptMessageHandler() {
  received_.disconnect();
  if (!registered_) return;
  if (world_)
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_.get(), name_.c_str(),
                                                                           world_->c_str());
  else
    webkit_user_content_manager_unregister_script_message_handler(content_.get(), name_.c_str());
}

void ScriptMessageHandler::handleMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                         gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value) static_cast<ScriptMessageHandler*>(self)->receive_(value);
}

} // namespace quillmere
