/*
 * Checks the two text steps on their own tables: percentDecode turns escapes into raw bytes, and
 * toValidUtf8 replaces whatever in a text is not UTF-8. The first makes no judgement on the bytes
 * it produces, so "%C3%A9" becomes two bytes and "%00" a NUL.
 */
#include "src/assets/PercentDecoding.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

struct TextCase {
  std::string_view input;
  std::string_view expected;
};

class PercentDecodeTest : public testing::TestWithParam<TextCase> {};

// A percent sign without two hex digits is copied, and reading goes on at the very next character.
// In "%%41" the first sign is followed by "%4" and stays, then "%41" becomes A.
TEST_P(PercentDecodeTest, DecodesOnlyWellFormedEscapes) {
  EXPECT_EQ(percentDecode(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Escapes, PercentDecodeTest,
                         testing::Values(TextCase{"plain/path.png", "plain/path.png"},
                                         TextCase{"%41%62", "Ab"}, TextCase{"ranks%2fgold", "ranks/gold"},
                                         TextCase{"ranks%2Fgold", "ranks/gold"}, TextCase{"%zz%g1", "%zz%g1"},
                                         TextCase{"end%4", "end%4"}, TextCase{"end%", "end%"},
                                         TextCase{"%%41", "%A"}, TextCase{"%00x", std::string_view("\0x", 2)},
                                         TextCase{"%C3%A9", "\xC3\xA9"}));

class ValidUtf8Test : public testing::TestWithParam<TextCase> {};

TEST_P(ValidUtf8Test, ReplacesEachInvalidSequenceWithOneReplacementCharacter) {
  EXPECT_EQ(toValidUtf8(GetParam().input), GetParam().expected);
}

// This is U+FFFD in UTF-8. It is a macro so that it can be joined to neighbouring string literals.
#define FFFD "\xEF\xBF\xBD"

// The number of replacements follows from how far a sequence was valid. F0 9F 98 is a good start
// that is cut short, so it counts once. E0 must be followed by A0 to BF, so in E0 80 AF the first
// byte fails alone and the two stray continuation bytes fail after it, which makes three.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ValidUtf8Test,
    testing::Values(TextCase{"ascii", "ascii"}, TextCase{"caf\xC3\xA9", "caf\xC3\xA9"},
                    TextCase{"\xE2\x82\xAC", "\xE2\x82\xAC"},
                    TextCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    TextCase{"a\xFF"
                             "b",
                             "a" FFFD "b"},
                    TextCase{"\x80", FFFD},
                    // a truncated sequence is one replacement, and the byte that cut it is read anew
                    TextCase{"\xE2\x82", FFFD}, TextCase{"\xE2\x82x", FFFD "x"},
                    TextCase{"\xF0\x9F\x98\xC3\xA9", FFFD "\xC3\xA9"},
                    // overlong forms, surrogates and code points above U+10FFFF
                    TextCase{"\xC0\xAF", FFFD FFFD}, TextCase{"\xE0\x80\xAF", FFFD FFFD FFFD},
                    TextCase{"\xED\xA0\x80", FFFD FFFD FFFD},
                    TextCase{"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                    TextCase{"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}));

#undef FFFD

} // namespace
} // namespace quillmere
