#pragma once
// Messages the page's bridge posts to the native side. They are untrusted
// input: only known types with fields of the expected type and size pass.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/MainScreenState.h"

namespace quillmere::page {

inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;
inline constexpr std::size_t kMaxTextBytes = 1024; // typed and selected values; the page clips longer ones
inline constexpr std::size_t kMaxNameBytes = 64;   // element ids, actions, tier keys, regions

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
// An enabled element with a data-action was clicked.
struct Click {
  std::string action;
  bool operator==(const Click&) const = default;
};
// A tier emblem image failed to load.
struct EmblemError {
  std::string tier;
  bool operator==(const EmblemError&) const = default;
};

using PageMessage = std::variant<Ready, Input, Change, Submit, Click, EmblemError>;

// One message as the bridge posts it (JSON text); nothing for anything else.
[[nodiscard]] std::optional<PageMessage> parsePageMessage(std::string_view json) noexcept;

} // namespace quillmere::page
