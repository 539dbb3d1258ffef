#include "shell/AppContext.h"

#include "shell/AppIdentity.h"

namespace quillmere {

AppContext buildAppContext(AssetLookup assets, std::span<const AppIconPng> icons) {
  AppContext context;
  context.productName = kProductName;
  context.applicationId = kApplicationId;
  context.version = kVersionText;
  context.window.title = kProductName;
  for (const auto& icon : icons) context.iconPngs.emplace_back(icon.png.begin(), icon.png.end());
  context.assets = std::move(assets);
  return context;
}

} // namespace quillmere
