/*
 * Checks how an asset name is normalised into a store key with one leading slash.
 */
#include "src/assets/AssetKey.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

struct KeyCase {
  std::string_view name;
  std::string_view key;
};

class AssetKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(AssetKeyTest, BuildsTheKeyWithoutResolvingParentSegments) {
  EXPECT_EQ(assetKey(GetParam().name), GetParam().key);
}

// Empty and single-dot segments vanish and backslashes count as separators, so a\b\\c becomes
// /a/b/c. Parent segments stay as text, so a/../b is not shortened to /b.
INSTANTIATE_TEST_SUITE_P(Names, AssetKeyTest,
                         testing::Values(KeyCase{"index.html", "/index.html"},
                                         KeyCase{"ranks/gold.png", "/ranks/gold.png"}, KeyCase{"", "/"},
                                         KeyCase{".", "/"}, KeyCase{"//", "/"}, KeyCase{"a//b/", "/a/b"},
                                         KeyCase{"./a/./b", "/a/b"}, KeyCase{"a\\b\\\\c", "/a/b/c"},
                                         KeyCase{"../x", "/../x"}, KeyCase{"a/../b", "/a/../b"},
                                         KeyCase{"a/..", "/a/.."}, KeyCase{"...", "/..."}));

} // namespace
} // namespace quillmere
