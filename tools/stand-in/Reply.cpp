/*
 * Turns JSON values into replies: errorReply wraps its code and message and hands them to
 * jsonReply, which serialises through dumpJson.
 */
#include "Reply.h"

#include <nlohmann/json.hpp>

namespace quillmere::standin {

std::string dumpJson(const nlohmann::json& value) {
  // Indent -1 keeps the output on one line.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply jsonReply(int status, const nlohmann::json& body) {
  Reply reply;
  reply.status = status;
  reply.body = dumpJson(body);
  return reply;
}

Reply errorReply(int status, std::string_view code, std::string_view message) {
  return jsonReply(status, {{"error", {{"code", code}, {"message", message}}}});
}

} // namespace quillmere::standin
