// The search text as typed: a Riot ID that parses has both parts, trimmed, split at the last '#',
// and reads back as itself when written as Name#TAG, with or without white space around the parts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/SearchForm.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto id = quillmere::parseRiotId(text);
  if (!id) return 0;
  require(!id->gameName.empty() && !id->tagLine.empty());
  require(id->tagLine.find('#') == std::string::npos);
  const std::size_t hash = text.rfind('#');
  require(text.substr(0, hash).find(id->gameName) != std::string_view::npos);
  require(text.substr(hash + 1).find(id->tagLine) != std::string_view::npos);
  require(quillmere::parseRiotId(id->gameName + "#" + id->tagLine) == id);
  require(quillmere::parseRiotId("\u3000 " + id->gameName + "\u00A0# " + id->tagLine + "\t\uFEFF") == id);
  return 0;
}
