#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillmere::packer {

// The SHA-256 of a script in the hash-source form of a content security policy, quotes
// included: 'sha256-<base64>'.
[[nodiscard]] std::string scriptHashSource(std::span<const std::uint8_t> script);

} // namespace quillmere::packer
