#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quillmere::packer {

// A C++ string literal (also gperf's quoted keyword form). Only printable ASCII other than the
// quote and backslash is accepted, so no escaping is ever needed; anything else throws.
[[nodiscard]] std::string quotedLiteral(std::string_view text);

// The bytes as the comma-separated body of an array initializer, wrapped into short lines.
[[nodiscard]] std::string byteList(std::span<const std::uint8_t> bytes);

// Rewrites the file only when its text changes, so an unchanged page build compiles nothing.
void writeIfChanged(const std::filesystem::path& path, const std::string& text);

} // namespace quillmere::packer
