#pragma once
// Everything the shell needs before it makes a window: identity, window
// settings, the asset store and the window icon.

#include "src/assets/AppIcons.h"
#include "src/assets/AssetStore.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

struct WindowSettings {
  std::string label = "main";
  std::string title;
  // Inner sizes, in logical pixels.
  int width = 1100;
  int height = 800;
  int minWidth = 720;
  int minHeight = 500;
  // The page, as a path on the private origin.
  std::string startPath = "/index.html";
};

struct AppContext {
  std::string productName;
  std::string applicationId;
  std::string version;
  WindowSettings window;
  AssetLookup assets;
  // Sent with every answer of the private origin.
  std::string contentSecurityPolicy;
  // PNG images of the window icon, smallest first; empty leaves the window without one.
  std::vector<AssetBytes> iconPngs;
};

[[nodiscard]] AppContext buildAppContext(AssetLookup assets, std::span<const AppIconPng> icons);

} // namespace quillmere
