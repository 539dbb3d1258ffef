#pragma once
// Where the web view keeps its profile (cookies, cache and the page's local
// storage): the folder named after the application identifier inside the
// user's local application-data folder.

#include <filesystem>
#include <string_view>

namespace quillmere::win {

// The folder under `localAppData`; the identifier must be a plain name.
[[nodiscard]] std::filesystem::path profileFolderUnder(const std::filesystem::path& localAppData,
                                                       std::string_view applicationId);

// The user's folder, created with any missing parents. Throws std::runtime_error
// with the reason when the known folder is unknown or the folder cannot be made.
[[nodiscard]] std::filesystem::path createProfileFolder(std::string_view applicationId);

} // namespace quillmere::win
