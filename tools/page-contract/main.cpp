// Host tool run during the build: writes the bridge script's copy of the
// page contract (ui/PageContract.h) as a TypeScript module.
//
//   quillmere-page-contract <out.ts>

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "ui/PageContract.h"

namespace {

// A JavaScript string literal; the contract's texts are plain ASCII, and
// anything else is refused rather than escaped.
bool appendLiteral(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
    out += c;
  }
  out += '"';
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quillmere-page-contract <out.ts>\n";
    return 2;
  }
  std::string module = "// Written by the build from ui/PageContract.h: change the names there.\n";
  for (const auto& [name, text] : quillmere::page::kBridgeNames) {
    module += "export const ";
    module += name;
    module += " = ";
    if (!appendLiteral(module, text)) {
      std::cerr << "quillmere-page-contract: " << name << " is not plain printable ASCII\n";
      return 1;
    }
    module += ";\n";
  }
  for (const auto& [name, value] : quillmere::page::kBridgeNumbers) {
    module += "export const ";
    module += name;
    module += " = " + std::to_string(value) + ";\n";
  }

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << module;
  out.close();
  if (!out) {
    std::cerr << "quillmere-page-contract: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
