#include "src/win/ProfileFolder.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillmere::win {
namespace {

struct FreeCoTask {
  void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

} // namespace

std::filesystem::path profileFolderUnder(const std::filesystem::path& localAppData,
                                         std::string_view applicationId) {
  if (applicationId.empty() || applicationId.find_first_of("/\\:") != std::string_view::npos ||
      applicationId == "." || applicationId == "..")
    throw std::invalid_argument("the application identifier is not a plain folder name");
  return localAppData / std::filesystem::path(std::u8string(applicationId.begin(), applicationId.end()));
}

std::filesystem::path createProfileFolder(std::string_view applicationId) {
  wchar_t* known = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known);
  const std::unique_ptr<wchar_t, FreeCoTask> owned(known);
  if (FAILED(result) || !known)
    throw std::runtime_error("the local application-data folder is unknown: " +
                             std::system_category().message(static_cast<int>(result)));
  const auto folder = profileFolderUnder(known, applicationId);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create the profile folder " + folder.string() + ": " + error.message());
  return folder;
}

} // namespace quillmere::win
