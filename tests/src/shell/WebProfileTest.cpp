/*
 * Checks where the web profile's data and cache folders lie and how they are created. The creating
 * tests work in a scratch folder under the system's temporary path, so the user's real profile is
 * not touched.
 */
#include "src/shell/WebProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillmere {
namespace {

namespace fs = std::filesystem;

class WebProfileTest : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Ids are reused over time, so
    // leftovers under the same name are removed before the folder is made.
    root_ = fs::temp_directory_path() / ("quillmere-profile-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(WebProfileTest, FoldersAreNamedAfterTheApplicationId) {
  const auto folders = profileFoldersFor("app.quillmere.Quillmere");
  EXPECT_EQ(fs::path(folders.data), fs::path(g_get_user_data_dir()) / "app.quillmere.Quillmere");
  EXPECT_EQ(fs::path(folders.cache), fs::path(g_get_user_cache_dir()) / "app.quillmere.Quillmere");
}

// Neither "data" nor "data/deep" exists beforehand, so the parents have to be created as well.
TEST_F(WebProfileTest, CreatesMissingFoldersAndTheirParents) {
  const ProfileFolders folders{(root_ / "data/deep/app").string(), (root_ / "cache/app").string()};
  createProfileFolders(folders);
  EXPECT_TRUE(fs::is_directory(folders.data));
  EXPECT_TRUE(fs::is_directory(folders.cache));
  createProfileFolders(folders); // existing folders are fine
}

TEST_F(WebProfileTest, ReportsAFolderThatCannotBeMade) {
  // A regular file stands where a parent folder is needed, so the folder below it cannot be
  // created.
  std::ofstream(root_ / "file") << "in the way";
  const ProfileFolders folders{(root_ / "file/app").string(), (root_ / "cache/app").string()};
  try {
    createProfileFolders(folders);
    FAIL() << "no error";
  } catch (const ProfileError& error) {
    // The message must name the folder that failed, so that a user can tell which path to look at.
    EXPECT_NE(std::string(error.what()).find((root_ / "file/app").string()), std::string::npos)
        << error.what();
  }
}

} // namespace
} // namespace quillmere
