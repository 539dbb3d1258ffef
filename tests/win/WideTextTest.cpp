/*
 * Checks the conversions between UTF-8 and UTF-16, including text outside the basic plane and
 * malformed input.
 */
#include "src/win/WideText.h"

#include <gtest/gtest.h>

namespace quillmere::win {
namespace {

TEST(WideTextTest, RoundTripsTextBeyondAscii) {
  for (const std::string text : {"", "Vorin#KR1", "Ñandú#EUW",
                                 "\xE2\x88\x92"
                                 "12 LP",
                                 "\xF0\x9F\x8E\xAE"})
    EXPECT_EQ(toUtf8(toWide(text)), text);
  EXPECT_EQ(toWide("\xF0\x9F\x8E\xAE"), std::wstring(L"\xD83C\xDFAE")); // one surrogate pair
}

TEST(WideTextTest, TurnsInvalidUtf8IntoReplacementCharacters) {
  // The literals are split because a hex escape would otherwise take the following "b" as another
  // digit.
  EXPECT_EQ(toWide("a\xFF"
                   "b"),
            std::wstring(L"a\xFFFD"
                         L"b"));
}

} // namespace
} // namespace quillmere::win
