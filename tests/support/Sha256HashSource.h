#pragma once
// The SHA-256 of some bytes as a policy hash source: "'sha256-<base64>'".
// Computed by the platform's crypto library, apart from the asset packer's own.

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere::testing {

[[nodiscard]] std::string sha256HashSource(const std::vector<std::uint8_t>& bytes);

} // namespace quillmere::testing
