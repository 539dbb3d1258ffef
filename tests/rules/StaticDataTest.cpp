/*
 * Checks that image addresses are built from the CDN base set at build time, with the version in
 * each path except the splash art.
 */
#include "rules/StaticData.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(StaticData, BaseIsTheBuildSetting) {
  EXPECT_EQ(cdnBaseUrl(), QUILLMERE_CDN_URL);
}

TEST(StaticData, ImageAddresses) {
  const std::string base(cdnBaseUrl());
  EXPECT_EQ(championIconUrl("15.22.1", "MonkeyKing"), base + "/cdn/15.22.1/img/champion/MonkeyKing.png");
  EXPECT_EQ(itemIconUrl("15.21.1", 3078), base + "/cdn/15.21.1/img/item/3078.png");
  EXPECT_EQ(profileIconUrl("15.21.1", 29), base + "/cdn/15.21.1/img/profileicon/29.png");
  // The name goes in unescaped, apostrophe included.
  EXPECT_EQ(splashArtUrl("Kai'Sa"), base + "/cdn/img/champion/splash/Kai'Sa_0.jpg");
}

} // namespace
} // namespace quillmere
