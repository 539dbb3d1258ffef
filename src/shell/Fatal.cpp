#include "src/shell/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillmere {

void writeErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void exitWithFatalError(std::string_view message) {
  writeErrorLine(message);
  std::exit(EXIT_FAILURE);
}

void exitWithContextFailure(std::string_view detail) {
  std::string line = "the generated application context failed during its creation";
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  writeErrorLine(line);
  std::exit(kContextFailureStatus);
}

} // namespace quillmere
