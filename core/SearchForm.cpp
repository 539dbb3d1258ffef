/*
 * Splits what the user typed into a game name and a tag, and picks the region the form starts
 * with. Trimming works on views into the caller's text; strings are copied only for the result.
 */
#include "core/SearchForm.h"

#include <algorithm>

namespace quillmere {
namespace {

// The white space that trimming removes, as UTF-8 sequences: ASCII white
// space, no-break space, the Unicode space separators, U+2028, U+2029, U+FEFF.
constexpr std::string_view kWhiteSpace[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u00A0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200A", "\u202F", "\u205F", "\u3000", "\u2028", "\u2029", "\uFEFF",
};

// Gives a length in bytes, not characters: 3 for U+3000. Zero ends the loop in `trim`.
std::size_t leadingSpace(std::string_view text) {
  for (std::string_view space : kWhiteSpace)
    if (text.starts_with(space)) return space.size();
  return 0;
}

std::size_t trailingSpace(std::string_view text) {
  for (std::string_view space : kWhiteSpace)
    if (text.ends_with(space)) return space.size();
  return 0;
}

std::string_view trim(std::string_view text) {
  while (std::size_t n = leadingSpace(text)) text.remove_prefix(n);
  while (std::size_t n = trailingSpace(text)) text.remove_suffix(n);
  return text;
}

} // namespace

std::optional<RiotId> parseRiotId(std::string_view text) {
  const std::string_view whole = trim(text);
  // Only the last '#' separates, so "A#B#KR1" splits into A#B and KR1.
  const std::size_t hash = whole.rfind('#');
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == whole.size()) return std::nullopt;
  // The outer trim leaves space beside the '#', so each half is trimmed again: "Vorin #KR1" gives
  // Vorin and KR1.
  const std::string_view gameName = trim(whole.substr(0, hash));
  const std::string_view tagLine = trim(whole.substr(hash + 1));
  if (gameName.empty() || tagLine.empty()) return std::nullopt;
  return RiotId{std::string(gameName), std::string(tagLine)};
}

bool isRegion(std::string_view value) {
  return std::any_of(kRegions.begin(), kRegions.end(), [&](const Region& r) { return r.value == value; });
}

// The match is exact, so "EUW1" falls back to the default just as an absent value does.
std::string initialRegion(const std::optional<std::string>& stored) {
  return std::string(stored && isRegion(*stored) ? *stored : kDefaultRegion);
}

} // namespace quillmere
