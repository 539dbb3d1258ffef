// Build-time tool that compiles the page build and the app icons into C++ sources.
//
//   quillmere-asset-packer store <page folder> <output folder>
//       writes AssetTable.gperf (the perfect-hash lookup, for gperf) and AssetData.cpp
//   quillmere-asset-packer icons <output .cpp> <size>=<png> ...
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "IconSource.h"
#include "InputFiles.h"
#include "SourceText.h"
#include "StoreSources.h"

namespace {

using namespace quillmere::packer;
namespace fs = std::filesystem;

constexpr std::string_view kUsage = "usage: quillmere-asset-packer store <page folder> <output folder>\n"
                                    "       quillmere-asset-packer icons <output .cpp> <size>=<png> ...\n";

// Both sources are built before the first write, so a failure in reading or building leaves the
// outputs untouched.
void packStore(const fs::path& pageFolder, const fs::path& outputFolder) {
  const auto sources = makeStoreSources(readFolder(pageFolder));
  writeIfChanged(outputFolder / "AssetTable.gperf", sources.gperfInput);
  writeIfChanged(outputFolder / "AssetData.cpp", sources.dataSource);
}

// Splits "32=icons/app.png" at the first '=' into size 32 and the path, which may itself contain
// further '=' signs.
IconImage readIcon(std::string_view argument) {
  const auto equals = argument.find('=');
  int size = 0;
  // The number must end exactly at the '=', so "32px=a.png" is refused. With "=a.png", or with a
  // number too large for int, size keeps its 0 and the last condition refuses it.
  if (equals == std::string_view::npos ||
      std::from_chars(argument.data(), argument.data() + equals, size).ptr != argument.data() + equals ||
      size <= 0) {
    throw std::runtime_error("expected <size>=<png>, got " + std::string(argument));
  }
  return {size, readFileBytes(fs::path(argument.substr(equals + 1)))};
}

void packIcons(const fs::path& output, const std::vector<std::string_view>& arguments) {
  std::vector<IconImage> icons;
  // The order of the arguments does not matter, since makeIconSource sorts by size.
  for (const auto argument : arguments) icons.push_back(readIcon(argument));
  if (icons.empty()) throw std::runtime_error("no icons given");
  writeIfChanged(output, makeIconSource(std::move(icons)));
}

} // namespace

int main(int argc, char** argv) {
  // The views point into argv, which lives as long as the process.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    // The store form takes exactly two folders, the icons form an output and at least one icon.
    if (args.size() == 3 && args[0] == "store") {
      packStore(fs::path(args[1]), fs::path(args[2]));
    } else if (args.size() >= 3 && args[0] == "icons") {
      packIcons(fs::path(args[1]), {args.begin() + 2, args.end()});
    } else {
      std::cerr << kUsage;
      // Wrong usage exits with 2, a failed run with 1, so a build script can tell them apart.
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "quillmere-asset-packer: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
