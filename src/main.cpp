// The process: the application context on its own thread, then the window
// and its page on the main thread's GTK loop until the window closes.

#include "src/app/App.h"
#include "src/assets/AppIcons.h"
#include "src/assets/AssetStore.h"
#include "src/shell/AppIdentity.h"
#include "src/shell/AppStartup.h"
#include "src/shell/EngineRendering.h"
#include "src/shell/Fatal.h"
#include "src/shell/MainWindow.h"
#include "src/shell/PageBridge.h"

#include <gtk/gtk.h>

#include <exception>
#include <optional>
#include <string>

namespace {

quillmere::AssetLookup embeddedAssets() {
  return [](std::string_view key) { return quillmere::AssetStore::embedded().lookup(key); };
}

} // namespace

int main() {
  using namespace quillmere;
  const AppContext context = createAppContext(embeddedAssets(), appIconPngs());

  chooseEngineRendering();
  const std::string applicationId(kApplicationId);
  g_set_prgname(applicationId.c_str());
  g_set_application_name(context.productName.c_str());
  // No arguments go to GTK: the app has no command-line options, GTK's included.
  if (!gtk_init_check(nullptr, nullptr))
    exitWithFatalError("running the application failed: cannot open the display");

  std::optional<MainWindow> window;
  try {
    window.emplace(context);
  } catch (const std::exception& error) {
    exitWithFatalError(std::string("Failed to setup app: ") + error.what());
  }
  PageBridge bridge(*window);
  const auto app = wireApplication(*window, bridge);

  window->onClosed([] { gtk_main_quit(); });
  window->show();
  gtk_main();
  return 0;
}
