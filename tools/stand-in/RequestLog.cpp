#include "RequestLog.h"

#include "Reply.h"

#include <nlohmann/json.hpp>

namespace quillmere::standin {
namespace {

// A request line may hold any byte; control characters must not reach a terminal.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return out;
}

} // namespace

void RequestLog::record(std::string_view method, std::string_view target, int status) {
  const std::scoped_lock lock(mutex_);
  targets_.emplace_back(target);
  if (echo_ != nullptr) {
    const auto line = printable(method) + " " + printable(target) + " -> " + std::to_string(status) + "\n";
    std::fputs(line.c_str(), echo_);
    std::fflush(echo_);
  }
}

std::string RequestLog::targetsJson() const {
  const std::scoped_lock lock(mutex_);
  return dumpJson(targets_);
}

} // namespace quillmere::standin
