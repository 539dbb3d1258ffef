#pragma once
// Where the web view keeps cookies, cache and local storage: folders named
// after the application identifier under the user's XDG data and cache dirs.

#include "src/glib/GObjectPtr.h"

#include <webkit2/webkit2.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmere {

class ProfileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct ProfileFolders {
  std::string data;
  std::string cache;
};

[[nodiscard]] ProfileFolders profileFoldersFor(std::string_view applicationId);

// Creates the folders and any missing parents; throws ProfileError when that fails.
void createProfileFolders(const ProfileFolders& folders);

// A persistent data manager rooted in the folders.
[[nodiscard]] glib::GObjectPtr<WebKitWebsiteDataManager> makeDataManager(const ProfileFolders& folders);

} // namespace quillmere
