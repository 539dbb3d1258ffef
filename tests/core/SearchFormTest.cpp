/*
 * Checks the two pure functions behind the search form: splitting typed text into a Riot ID, and
 * choosing the region to start with.
 */
#include <gtest/gtest.h>

#include "core/SearchForm.h"

namespace quillmere {
namespace {

// The split is at the last #, so a#b#c gives the name a#b and the tag c. Both parts are trimmed of
// Unicode white space, and if either is then empty there is no result.
TEST(ParseRiotId, Table) {
  struct Case {
    const char* text;
    std::optional<RiotId> expected;
  };
  const Case cases[] = {
      {"Vorin#KR1", RiotId{"Vorin", "KR1"}},
      {"  Vorin  #  KR1 ", RiotId{"Vorin", "KR1"}},
      {"Big Vorin#EUW", RiotId{"Big Vorin", "EUW"}},
      {"a#b#c", RiotId{"a#b", "c"}},
      {"\u00A0\u3000Vorin\u2028#\uFEFFKR1\u2029\u205F\t", RiotId{"Vorin", "KR1"}},
      {"\u200AZoë #한국\u1680", RiotId{"Zoë", "한국"}},
      {"", std::nullopt},
      {"Vorin", std::nullopt},
      {"#KR1", std::nullopt},
      {"  #KR1", std::nullopt},
      {"Vorin#", std::nullopt},
      {"Vorin#  ", std::nullopt},
      {" \u2003#KR1 x", std::nullopt},
      {"\u2000 # \u2000", std::nullopt},
      {"Vorin\u200B#KR1", RiotId{"Vorin\u200B", "KR1"}}, // a zero-width space is not white space
  };
  for (const Case& c : cases) EXPECT_EQ(parseRiotId(c.text), c.expected) << c.text;
}

// The match is exact in case and spacing; anything else falls back to euw1.
TEST(InitialRegion, OnlyAnExactStoredValueCounts) {
  EXPECT_EQ(initialRegion(std::nullopt), "euw1");
  EXPECT_EQ(initialRegion("kr"), "kr");
  EXPECT_EQ(initialRegion("na1"), "na1");
  EXPECT_EQ(initialRegion("KR"), "euw1");
  EXPECT_EQ(initialRegion("EUW1"), "euw1");
  EXPECT_EQ(initialRegion(" kr"), "euw1");
  EXPECT_EQ(initialRegion(""), "euw1");
}

} // namespace
} // namespace quillmere
