/*
 * Loads single files or a whole folder tree into memory, keyed by path below the folder.
 */
#include "InputFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillmere::packer {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

std::vector<InputFile> readFolder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("no such folder: " + folder.string());
  std::vector<InputFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Directories are skipped as entries, but the iterator still descends into them.
    if (!entry.is_regular_file()) continue;
    // For folder "page", the file "page/js/app.js" gets the key "/js/app.js", on Windows too.
    const auto relative = entry.path().lexically_relative(folder).generic_string();
    files.push_back({"/" + relative, readFileBytes(entry.path())});
  }
  // Directory order is unspecified; sorting keeps the generated sources the same from run to run.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return files;
}

} // namespace quillmere::packer
