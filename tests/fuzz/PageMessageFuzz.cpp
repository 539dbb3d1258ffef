// The page's bridge messages: any text the page could post. What passes must keep the bounds the
// native side relies on, and must read back the same when posted again as the bridge writes it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ui/PageMessage.h"

namespace {

using namespace quillmere::page;
using nlohmann::json;

void require(bool condition) {
  if (!condition) std::abort();
}

bool fits(const std::string& text, std::size_t maxBytes) {
  return text.size() <= maxBytes;
}

json clipped(quillmere::TextFit fit) {
  return fit == quillmere::TextFit::Clipped;
}

// The message as the bridge's JSON.stringify writes it, checking its bounds on the way.
json repost(const PageMessage& message) {
  struct Writer {
    json operator()(const Ready& m) const {
      require(!m.storedRegion || fits(*m.storedRegion, kMaxNameBytes));
      return {{"type", "ready"}, {"storedRegion", m.storedRegion ? json(*m.storedRegion) : json()}};
    }
    json operator()(const Input& m) const {
      require(fits(m.id, kMaxNameBytes) && fits(m.value, kMaxTextBytes));
      return {{"type", "input"}, {"id", m.id}, {"value", m.value}, {"clipped", clipped(m.fit)}};
    }
    json operator()(const Change& m) const {
      require(fits(m.id, kMaxNameBytes) && fits(m.value, kMaxTextBytes));
      return {{"type", "change"}, {"id", m.id}, {"value", m.value}};
    }
    json operator()(const Submit& m) const {
      require(fits(m.text, kMaxTextBytes) && fits(m.region, kMaxNameBytes));
      return {{"type", "submit"}, {"text", m.text}, {"region", m.region}, {"clipped", clipped(m.fit)}};
    }
    json operator()(const Click& m) const {
      require(fits(m.action, kMaxNameBytes) && fits(m.value, kMaxValueBytes));
      return {{"type", "click"}, {"action", m.action}, {"value", m.value}};
    }
    json operator()(const EmblemError& m) const {
      require(fits(m.tier, kMaxNameBytes));
      return {{"type", "emblemError"}, {"queue", emblemQueueKey(m.queue)}, {"tier", m.tier}};
    }
  };
  return std::visit(Writer{}, message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto message = parsePageMessage(text);
  if (!message) return 0;
  require(text.size() <= kMaxMessageBytes);
  const std::string again = repost(*message).dump();
  const auto reread = parsePageMessage(again);
  require(reread && *reread == *message);
  return 0;
}
