// The search text as typed: a Riot ID that parses has both parts, trimmed, split at the last '#',
// and reads back as itself when written as Name#TAG, with or without white space around the parts;
// and a Name#TAG made of printable parts is accepted as exactly those parts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/SearchForm.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The printable ASCII character a byte stands for; the tag takes no '#'.
char printable(std::uint8_t byte, bool inTag) {
  const char c = static_cast<char>(0x20 + byte % 95);
  return inTag && c == '#' ? '_' : c;
}

// A name and a tag made from the input, spaces inside but not around them: written as
// name#tag they must read back as exactly these parts.
void requireMadeIdAccepted(std::string_view text) {
  if (text.empty()) return;
  const std::size_t split = static_cast<std::uint8_t>(text.front()) % text.size();
  std::string name, tag;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const bool inTag = i > split;
    (inTag ? tag : name) += printable(static_cast<std::uint8_t>(text[i]), inTag);
  }
  for (std::string* part : {&name, &tag}) {
    part->erase(0, part->find_first_not_of(' '));
    part->erase(part->find_last_not_of(' ') + 1);
  }
  if (name.empty() || tag.empty()) return;
  require(quillmere::parseRiotId(name + "#" + tag) == quillmere::RiotId{name, tag});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  requireMadeIdAccepted(text);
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
