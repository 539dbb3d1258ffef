#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::packer {

struct InputFile {
  std::string key; // path below the folder, forward slashes, one leading "/"
  std::vector<std::uint8_t> bytes;
};

[[nodiscard]] std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// Every regular file below the folder, sorted by key. Throws std::runtime_error when the folder
// cannot be read.
[[nodiscard]] std::vector<InputFile> readFolder(const std::filesystem::path& folder);

} // namespace quillmere::packer
