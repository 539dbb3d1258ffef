#include "src/shell/WebProfile.h"

#include "src/glib/GLibPtr.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

namespace quillmere {
namespace {

std::string childOf(const char* parent, std::string_view name) {
  const std::string child(name);
  const glib::GCharPtr path(g_build_filename(parent, child.c_str(), nullptr));
  return path.get();
}

void createFolder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    const int code = errno;
    throw ProfileError("cannot create the profile folder " + path + ": " + std::strerror(code));
  }
}

} // namespace

ProfileFolders profileFoldersFor(std::string_view applicationId) {
  return {childOf(g_get_user_data_dir(), applicationId), childOf(g_get_user_cache_dir(), applicationId)};
}

void createProfileFolders(const ProfileFolders& folders) {
  createFolder(folders.data);
  createFolder(folders.cache);
}

glib::GObjectPtr<WebKitWebsiteDataManager> makeDataManager(const ProfileFolders& folders) {
  return glib::adoptGObject(webkit_website_data_manager_new(
      "base-data-directory", folders.data.c_str(), "base-cache-directory", folders.cache.c_str(), nullptr));
}

} // namespace quillmere
