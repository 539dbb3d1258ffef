// The process: one instance per session. A second launch asks the first to
// bring its window to the front and ends. The first builds the application
// context on its own thread, then runs the window and its page on the main
// thread's GTK loop until the window closes.

#include "src/app/App.h"
#include "src/app/BenchProbe.h"
#include "src/app/GtkAppShell.h"
#include "src/assets/AppIcons.h"
#include "src/assets/AssetStore.h"
#include "src/glib/GLibPtr.h"
#include "src/glib/GObjectPtr.h"
#include "src/shell/AppIdentity.h"
#include "src/shell/AppStartup.h"
#include "src/shell/Fatal.h"
#include "src/shell/MainWindow.h"
#include "src/shell/PageBridge.h"
#include "src/shell/WindowActions.h"

#include <gtk/gtk.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace {

quillmere::AssetLookup embeddedAssets() {
  return [](std::string_view key) { return quillmere::AssetStore::embedded().lookup(key); };
}

void presentWindow(GApplication*, gpointer window) {
  gtk_window_present(static_cast<quillmere::MainWindow*>(window)->window());
}

} // namespace

int main() {
  using namespace quillmere;
  const std::string applicationId(kApplicationId);
  g_set_prgname(applicationId.c_str());
  // No arguments go to GTK: the app has no command-line options, GTK's included.
  if (!gtk_init_check(nullptr, nullptr))
    exitWithFatalError("running the application failed: cannot open the display");

  const auto application =
      glib::adoptGObject(gtk_application_new(applicationId.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GError* registerError = nullptr;
  if (!g_application_register(G_APPLICATION(application.get()), nullptr, &registerError)) {
    const glib::GErrorPtr error(registerError);
    exitWithFatalError(std::string("running the application failed: ") + glib::messageOf(error));
  }
  // The running instance presents its window; this one ends.
  if (g_application_get_is_remote(G_APPLICATION(application.get())))
    return g_application_run(G_APPLICATION(application.get()), 0, nullptr);

  const AppContext context = createAppContext(embeddedAssets(), appIconPngs());
  g_set_application_name(context.productName.c_str());
  std::optional<MainWindow> window;
  try {
    window.emplace(context);
  } catch (const std::exception& error) {
    exitWithFatalError(std::string("Failed to setup app: ") + error.what());
  }
  PageBridge bridge(*window);
  // The benchmark's signals reach the app once it is wired; the app goes before its shell.
  App* wired = nullptr;
  BenchProbe bench(
      *window, bridge,
      {[&wired] { wired->search("Vorin#KR1", "euw1"); }, [&wired] { wired->updateShownPlayer(); }});
  GtkAppShell shell(*window, bridge, bench);
  const auto app = wireApplication(shell);
  wired = app.get();
  std::function<void()> riotKey;
  if (app->offersRiotKeyWindow()) riotKey = [&app] { app->showRiotKeyWindow(); };
  const WindowActions actions(
      application.get(), *window, context, [&app] { app->updateShownPlayer(); }, std::move(riotKey));

  // The application runs while its window exists.
  gtk_window_set_application(window->window(), application.get());
  g_signal_connect(application.get(), "activate", G_CALLBACK(presentWindow), &*window);
  window->show();
  // No arguments: a launch only ever activates.
  return g_application_run(G_APPLICATION(application.get()), 0, nullptr);
}
