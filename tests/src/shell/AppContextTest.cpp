/*
 * Checks what buildAppContext puts together from an asset lookup and a list of icons, and how
 * decodeIconImages turns the carried PNG bytes into pixbufs. The identity and window values are
 * fixed expectations, so changing one in the application means changing it here.
 */
#include "src/shell/AppContext.h"
#include "src/shell/WindowIcon.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere {
namespace {

// Knows a single key and misses on every other, which is enough to show that the lookup handed in
// is the one the context carries.
AssetLookup oneFileStore() {
  return [](std::string_view key) -> std::optional<AssetBytes> {
    if (key == "/index.html") return AssetBytes{'<', 'p', '>'};
    return std::nullopt;
  };
}

TEST(AppContext, CarriesIdentityWindowSettingsAndStore) {
  const auto context = buildAppContext(oneFileStore(), {});
  EXPECT_EQ(context.productName, "Quillmere");
  EXPECT_EQ(context.version, "0.1.0");
  EXPECT_EQ(context.applicationId, "app.quillmere.Quillmere");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "Quillmere");
  EXPECT_EQ(context.window.width, 1100);
  EXPECT_EQ(context.window.height, 800);
  EXPECT_EQ(context.window.minWidth, 720);
  EXPECT_EQ(context.window.minHeight, 500);
  EXPECT_EQ(context.window.startPath, "/index.html");
  ASSERT_TRUE(context.assets);
  EXPECT_TRUE(context.assets("/index.html"));
  EXPECT_TRUE(context.iconPngs.empty());
}

TEST(AppContext, WindowIconHasEveryEmbeddedSize) {
  const auto icons = appIconPngs();
  // Without this check an empty icon list would let the loop below pass with nothing compared.
  ASSERT_FALSE(icons.empty());
  const auto context = buildAppContext(oneFileStore(), icons);
  const auto images = decodeIconImages(context.iconPngs);
  // Images are paired with icons by index, and images that do not decode are dropped, so the
  // counts must agree before the loop may index both.
  ASSERT_EQ(images.size(), icons.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(gdk_pixbuf_get_width(images[i].get()), icons[i].size);
    EXPECT_EQ(gdk_pixbuf_get_height(images[i].get()), icons[i].size);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(images[i].get()));
  }
}

TEST(AppContext, IconImagesThatDoNotDecodeAreLeftOut) {
  const auto icons = appIconPngs();
  ASSERT_FALSE(icons.empty());
  // The good image sits between a broken one and an empty one, so decoding has to carry on after a
  // failure. One of the three remains.
  std::vector<AssetBytes> pngs{AssetBytes{1, 2, 3}, AssetBytes(icons[0].png.begin(), icons[0].png.end()),
                               AssetBytes{}};
  EXPECT_EQ(decodeIconImages(pngs).size(), 1u);
}

} // namespace
} // namespace quillmere
