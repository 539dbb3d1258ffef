#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillmere {

// The type of a file's bytes from the first matching magic number; HTML is recognised by its
// usual opening tags. Nothing when no signature matches.
[[nodiscard]] std::optional<std::string_view> contentTypeFromSignature(std::span<const std::uint8_t> bytes);

// The type for the text after the last "." of the name (the whole name without one); "text/html"
// for any ending the table does not list.
[[nodiscard]] std::string_view contentTypeFromName(std::string_view name);

// Names ending in ".svg" are typed by name; everything else by signature, falling back to the
// name when none matches or the match is plain text.
[[nodiscard]] std::string_view contentTypeFor(std::string_view name, std::span<const std::uint8_t> bytes);

} // namespace quillmere
