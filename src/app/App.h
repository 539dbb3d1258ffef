#pragma once
// Where the main screen meets the shell: the page's messages drive the
// screen, and every change of its state is drawn into the page once per turn
// of the main loop.

#include <memory>

namespace quillmere {

class MainWindow;
class PageBridge;

class App {
public:
  virtual ~App() = default;
  // Update, as the page's button runs it: only while a player is shown.
  virtual void updateShownPlayer() = 0;
};

// Called once, after the window and the bridge exist and before the page
// loads. The app lives as long as the returned object.
[[nodiscard]] std::unique_ptr<App> wireApplication(MainWindow& window, PageBridge& bridge);

} // namespace quillmere
