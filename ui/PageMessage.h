#pragma once
// Messages the page's bridge posts to the native side. They are untrusted
// input: only known types with fields of the expected type and size pass.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/MainScreenState.h"
#include "rules/QueueVocabulary.h"
#include "ui/PageContract.h"

namespace quillmere::page {

inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;
inline constexpr std::size_t kMaxNameBytes = 64;   // element ids, actions, tier keys, regions
inline constexpr std::size_t kMaxValueBytes = 128; // a click's value: a match id or a puuid
// Typed and selected values are bounded by kMaxTextBytes.

// The bridge has mounted; the region the page's storage holds, if any.
struct Ready {
  std::optional<std::string> storedRegion;
  bool operator==(const Ready&) const = default;
};
// An input element's value changed. A clipped value is the head of a longer one.
struct Input {
  std::string id;
  std::string value;
  TextFit fit = TextFit::Whole;
  bool operator==(const Input&) const = default;
};
// A select element's choice changed.
struct Change {
  std::string id;
  std::string value;
  bool operator==(const Change&) const = default;
};
// The search form was submitted.
struct Submit {
  std::string text;
  std::string region;
  TextFit fit = TextFit::Whole;
  bool operator==(const Submit&) const = default;
};
// An enabled element with a data-action was clicked; `value` is its
// data-value, empty when it has none.
struct Click {
  std::string action;
  std::string value{};
  bool operator==(const Click&) const = default;
};
// The tier emblem image of one ranked queue block failed to load; `tier` is
// the tier key the block was drawn with.
struct EmblemError {
  RankedQueue queue = RankedQueue::SoloDuo;
  std::string tier;
  bool operator==(const EmblemError&) const = default;
};

// How a queue block names itself to the page (its emblem's data-emblem) and
// the page names it back: "solo" or "flex".
[[nodiscard]] std::string_view emblemQueueKey(RankedQueue queue);

using PageMessage = std::variant<Ready, Input, Change, Submit, Click, EmblemError>;

// One message as the bridge posts it (JSON text); nothing for anything else.
[[nodiscard]] std::optional<PageMessage> parsePageMessage(std::string_view json) noexcept;

} // namespace quillmere::page
