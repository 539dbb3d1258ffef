#include "src/shell/MainWindow.h"

#include "src/assets/AssetRequestHandler.h"
#include "src/shell/Automation.h"
#include "src/shell/BenchChoice.h"
#include "src/shell/DarkFrame.h"
#include "src/shell/EngineRendering.h"
#include "src/shell/PrivateScheme.h"
#include "src/shell/WebProfile.h"
#include "src/shell/WindowIcon.h"

namespace quillmere {

MainWindow::MainWindow(const AppContext& context)
    : label_(context.window.label), startUri_(std::string(kPrivateOrigin) + context.window.startPath) {
  const auto folders = profileFoldersFor(context.applicationId);
  createProfileFolders(folders);
  dataManager_ = makeDataManager(folders);
  if (!dataManager_) throw WindowSetupError("the web view profile could not be opened");

  webContext_ = glib::adoptGObject(webkit_web_context_new_with_website_data_manager(dataManager_.get()));
  if (!webContext_) throw WindowSetupError("the web view context could not be created");
  registerPrivateScheme(webContext_.get(), context.assets, context.contentSecurityPolicy);

  content_ = glib::adoptGObject(webkit_user_content_manager_new());
  view_ = glib::sinkGObject(WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                            //
                                                         "web-context", webContext_.get(),                //
                                                         "user-content-manager", content_.get(),          //
                                                         "is-controlled-by-automation", kAutomationBuild, //
                                                         nullptr)));
  if (!view_) throw WindowSetupError("the web view could not be created");
  chooseEngineRendering(view_.get());
  if constexpr (kAutomationBuild) {
    allowAutomation(webContext_.get(), view_.get());
    recordPolicyViolations(content_.get());
  }

  navigationLock_ = std::make_unique<NavigationLock>(view_.get());
  zoomLock_ = std::make_unique<ZoomLock>(view_.get());
  contextMenu_ = std::make_unique<ContextMenuPolicy>(view_.get());
  linkOpener_ = std::make_unique<LinkOpener>(content_.get());
  downloadBlock_ = std::make_unique<DownloadBlock>(webContext_.get(), view_.get());

  window_ = glib::retainGObject(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  if (!window_) throw WindowSetupError("the window could not be created");
  gtk_window_set_title(window_.get(), context.window.title.c_str());
  gtk_window_set_role(window_.get(), label_.c_str());
  gtk_window_set_resizable(window_.get(), TRUE);
  header_ = applyDarkFrame(window_.get(), context.window.title.c_str());
  setWindowIcon(window_.get(), context.iconPngs);

  // The smallest size belongs to the view, so the header bar comes on top of it.
  gtk_widget_set_size_request(GTK_WIDGET(view_.get()), context.window.minWidth, context.window.minHeight);
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_.get()));
  // With a titlebar widget GTK counts the default size below the header bar: it is the view's size.
  gtk_window_set_default_size(window_.get(), context.window.width, context.window.height);

  recovery_ = std::make_unique<PageRecovery>(window_.get(), view_.get(), startUri_);
  destroyed_ = glib::SignalConnection(window_.get(), "destroy", G_CALLBACK(handleDestroy), this);
  // A page's window.close() or the end of an automation session closes the app.
  viewClose_ = glib::SignalConnection(view_.get(), "close", G_CALLBACK(handleViewClose), this);
}

MainWindow::~MainWindow() {
  viewClose_.disconnect();
  destroyed_.disconnect();
  if (alive_ && window_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void MainWindow::show() {
  // Loading first starts the web process and the document while GTK maps the window.
  const bool loadFirst = keepsChoice("early-load");
  if (loadFirst) webkit_web_view_load_uri(view_.get(), startUri_.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_.get()));
  gtk_window_present(window_.get());
  if (!loadFirst) webkit_web_view_load_uri(view_.get(), startUri_.c_str());
}

void MainWindow::handleDestroy(GtkWidget*, gpointer self) {
  auto& window = *static_cast<MainWindow*>(self);
  window.alive_ = false;
  if (auto closed = std::exchange(window.closed_, {})) closed();
}

void MainWindow::handleViewClose(WebKitWebView*, gpointer self) {
  auto& window = *static_cast<MainWindow*>(self);
  if (window.alive_) gtk_widget_destroy(GTK_WIDGET(window.window_.get()));
}

} // namespace quillmere
