/*
 * Checks that the profile folder is the identifier joined to the local app data path, and that it
 * is really created on disk.
 */
#include "src/win/ProfileFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillmere::win {
namespace {

TEST(ProfileFolderTest, IsTheApplicationsFolderInsideLocalAppData) {
  EXPECT_EQ(profileFolderUnder(L"C:\\Users\\ana\\AppData\\Local", "app.quillmere.Quillmere"),
            std::filesystem::path(L"C:\\Users\\ana\\AppData\\Local\\app.quillmere.Quillmere"));
}

TEST(ProfileFolderTest, RefusesAnIdentifierThatIsNoPlainName) {
  // Separators, dot names and a drive prefix would each give something other than one folder
  // directly below the base.
  for (const auto* id : {"", ".", "..", "a/b", "a\\b", "C:x"})
    EXPECT_THROW((void)profileFolderUnder(L"C:\\Local", id), std::invalid_argument) << id;
}

TEST(ProfileFolderTest, CreatesTheFolderWithItsParents) {
  const auto folder = createProfileFolder("app.quillmere.QuillmereTest");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(folder.filename(), std::filesystem::path(L"app.quillmere.QuillmereTest"));
  // Removes just the leaf folder; its parents stay.
  std::filesystem::remove(folder);
}

} // namespace
} // namespace quillmere::win
