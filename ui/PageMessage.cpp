/*
 * Turns the JSON text of one page message into a typed PageMessage, or into nothing.
 * parsePageMessage shields its caller from exceptions; readMessage checks the total size, parses,
 * reads the type and hands the object to the reader for that type. Required strings are taken
 * through boundedString, and one that fails drops the whole message, so a caller never gets one
 * half filled. No state is kept between calls.
 */
#include "ui/PageMessage.h"

#include <nlohmann/json.hpp>

namespace quillmere::page {
namespace {

using nlohmann::json;

// A string member of at most maxBytes bytes; nothing when missing, of another type, or too long.
std::optional<std::string> boundedString(const json& message, const char* name, std::size_t maxBytes) {
  auto it = message.find(name);
  if (it == message.end() || !it->is_string()) return std::nullopt;
  const auto& value = it->get_ref<const std::string&>();
  // The bound counts bytes, not characters, and is inclusive: with 64, a name of 64 bytes passes
  // and one of 65 is refused, not cut.
  if (value.size() > maxBytes) return std::nullopt;
  return value;
}

// A missing, null or oversized region still yields a Ready; a value of another type, such as 5,
// drops the message.
std::optional<PageMessage> readReady(const json& message) {
  auto it = message.find("storedRegion");
  if (it == message.end() || it->is_null()) return Ready{};
  if (!it->is_string()) return std::nullopt;
  // An oversized stored value cannot be a region; it reads as nothing stored,
  // so the form still starts with its default.
  const auto& stored = it->get_ref<const std::string&>();
  if (stored.size() > kMaxNameBytes) return Ready{};
  return Ready{stored};
}

// The optional "clipped" flag of a text the page cut to the bound.
std::optional<TextFit> readFit(const json& message) {
  auto it = message.find("clipped");
  if (it == message.end()) return TextFit::Whole;
  if (!it->is_boolean()) return std::nullopt;
  return it->get<bool>() ? TextFit::Clipped : TextFit::Whole;
}

// Message must be an aggregate whose first two members are strings in the order of first and
// second; a later member, such as fit, keeps its default.
template <class Message>
std::optional<PageMessage> readPair(const json& message, const char* first, std::size_t firstMax,
                                    const char* second, std::size_t secondMax) {
  auto a = boundedString(message, first, firstMax);
  auto b = boundedString(message, second, secondMax);
  if (!a || !b) return std::nullopt;
  return Message{std::move(*a), std::move(*b)};
}

template <class Message>
std::optional<PageMessage> readClippable(const json& message, const char* first, std::size_t firstMax,
                                         const char* second, std::size_t secondMax) {
  auto pair = readPair<Message>(message, first, firstMax, second, secondMax);
  auto fit = readFit(message);
  if (!pair || !fit) return std::nullopt;
  // readPair put a Message into the variant, so this get cannot throw.
  std::get<Message>(*pair).fit = *fit;
  return pair;
}

std::optional<PageMessage> readClick(const json& message) {
  auto action = boundedString(message, "action", kMaxNameBytes);
  if (!action) return std::nullopt;
  // An absent value reads as empty, but one that is present must be a string within the bound: a
  // null drops the click.
  if (!message.contains("value")) return Click{std::move(*action), {}};
  auto value = boundedString(message, "value", kMaxValueBytes);
  if (!value) return std::nullopt;
  return Click{std::move(*action), std::move(*value)};
}

std::optional<PageMessage> readEmblemError(const json& message) {
  auto queueKey = boundedString(message, "queue", kMaxNameBytes);
  auto tier = boundedString(message, "tier", kMaxNameBytes);
  if (!queueKey || !tier) return std::nullopt;
  for (RankedQueue queue : kRankedQueues) {
    // Comparing through emblemQueueKey keeps one spelling for both directions; a key of no ranked
    // queue drops the message.
    if (*queueKey == emblemQueueKey(queue)) return EmblemError{queue, std::move(*tier)};
  }
  return std::nullopt;
}

std::optional<PageMessage> readMessage(std::string_view text) {
  if (text.size() > kMaxMessageBytes) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which is not an object, so the
  // next check refuses it along with arrays and bare numbers.
  json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;
  auto type = boundedString(message, "type", kMaxNameBytes);
  if (!type) return std::nullopt;

  if (*type == kReadyMessage) return readReady(message);
  if (*type == kInputMessage)
    return readClippable<Input>(message, "id", kMaxNameBytes, "value", kMaxTextBytes);
  if (*type == kChangeMessage) return readPair<Change>(message, "id", kMaxNameBytes, "value", kMaxTextBytes);
  if (*type == kSubmitMessage)
    return readClippable<Submit>(message, "text", kMaxTextBytes, "region", kMaxNameBytes);
  if (*type == kClickMessage) return readClick(message);
  if (*type == kEmblemErrorMessage) return readEmblemError(message);
  return std::nullopt;
}

} // namespace

std::string_view emblemQueueKey(RankedQueue queue) {
  return queue == RankedQueue::SoloDuo ? "solo" : "flex";
}

std::optional<PageMessage> parsePageMessage(std::string_view json) noexcept {
  try {
    return readMessage(json);
  } catch (...) {
    // Only allocation can fail here; a message that cannot be read is dropped.
    return std::nullopt;
  }
}

} // namespace quillmere::page
