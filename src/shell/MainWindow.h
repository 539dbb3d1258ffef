#pragma once
// The window `main`: a dark header bar over one web view that shows the page
// of the private origin in a persistent profile.

#include "src/glib/GObjectPtr.h"
#include "src/glib/SignalConnection.h"
#include "src/shell/AppContext.h"
#include "src/shell/ContextMenuPolicy.h"
#include "src/shell/DownloadBlock.h"
#include "src/shell/LinkOpener.h"
#include "src/shell/NavigationLock.h"
#include "src/shell/PageRecovery.h"
#include "src/shell/ZoomLock.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillmere {

class WindowSetupError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class MainWindow {
public:
  // Throws WindowSetupError (or ProfileError) when the window or its web view cannot be made.
  explicit MainWindow(const AppContext& context);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  [[nodiscard]] const std::string& label() const noexcept { return label_; }
  [[nodiscard]] GtkWindow* window() const noexcept { return window_.get(); }
  [[nodiscard]] GtkHeaderBar* headerBar() const noexcept { return header_; }
  [[nodiscard]] WebKitWebView* webView() const noexcept { return view_.get(); }
  [[nodiscard]] WebKitUserContentManager* userContentManager() const noexcept { return content_.get(); }

  // Called once, when the window has been closed and destroyed.
  void onClosed(std::function<void()> closed) { closed_ = std::move(closed); }

  // Starts loading the page, then shows the window.
  void show();

private:
  static void handleDestroy(GtkWidget*, gpointer self);
  static void handleViewClose(WebKitWebView*, gpointer self);

  std::string label_;
  std::string startUri_;
  glib::GObjectPtr<WebKitWebsiteDataManager> dataManager_;
  glib::GObjectPtr<WebKitWebContext> webContext_;
  glib::GObjectPtr<WebKitUserContentManager> content_;
  glib::GObjectPtr<GtkWindow> window_;
  GtkHeaderBar* header_ = nullptr; // the window's own
  glib::GObjectPtr<WebKitWebView> view_;
  std::unique_ptr<NavigationLock> navigationLock_;
  std::unique_ptr<ZoomLock> zoomLock_;
  std::unique_ptr<ContextMenuPolicy> contextMenu_;
  std::unique_ptr<LinkOpener> linkOpener_;
  std::unique_ptr<DownloadBlock> downloadBlock_;
  std::unique_ptr<PageRecovery> recovery_;
  glib::SignalConnection destroyed_;
  glib::SignalConnection viewClose_;
  std::function<void()> closed_;
  bool alive_ = true;
};

} // namespace quillmere
