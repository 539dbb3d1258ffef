#include "src/shell/AppContext.h"

#include "src/shell/AppIdentity.h"
#include "src/shell/AutomationBuild.h"
#include "src/shell/ContentSecurityPolicy.h"

namespace quillmere {

AppContext buildAppContext(AssetLookup assets, std::span<const AppIconPng> icons) {
  AppContext context;
  context.productName = kProductName;
  context.applicationId = kApplicationId;
  context.version = kVersionText;
  context.window.title = kProductName;
  for (const auto& icon : icons) context.iconPngs.emplace_back(icon.png.begin(), icon.png.end());
  context.assets = std::move(assets);
  context.contentSecurityPolicy =
      contentSecurityPolicy(imageCdnOrigin(), kAutomationBuild ? FramePolicy::SameOrigin : FramePolicy::None);
  return context;
}

} // namespace quillmere
