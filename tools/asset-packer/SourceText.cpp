/*
 * Turns names and bytes into C++ source text and writes it out without touching files that already
 * match.
 */
#include "SourceText.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillmere::packer {

std::string quotedLiteral(std::string_view text) {
  for (const char c : text) {
    // Bytes from 0x80 up are refused whether char is signed (negative) or unsigned (above 0x7e).
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      throw std::runtime_error("unsupported character in name: " + std::string(text));
    }
  }
  return "\"" + std::string(text) + "\"";
}

std::string byteList(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kLineWidth = 100;
  std::string out;
  // A byte takes at most four characters ("255,"), so a line holds at least 25 bytes and n / 24
  // covers the newlines.
  out.reserve(bytes.size() * 4 + bytes.size() / 24);
  std::size_t lineStart = 0;
  for (const auto byte : bytes) {
    out += std::to_string(byte);
    out += ',';
    if (out.size() - lineStart >= kLineWidth) {
      out += '\n';
      lineStart = out.size();
    }
  }
  return out;
}

void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
  if (std::ifstream existing{path, std::ios::binary}) {
    std::ostringstream current;
    current << existing.rdbuf();
    if (current.str() == text) return;
  }
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes, so late write errors show in the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace quillmere::packer
