#pragma once
// Where the main screen meets the Windows shell: the page's messages drive
// the screen, and every change of its state is drawn into the page once, on
// the next turn of the UI loop.

#include <memory>

namespace quillmere::win {

class UiLoop;
class WebViewHost;

class WinApp {
public:
  virtual ~WinApp() = default;
};

// The app lives as long as the returned object; the loop and the host outlive it.
[[nodiscard]] std::unique_ptr<WinApp> wireApplication(UiLoop& loop, WebViewHost& host);

} // namespace quillmere::win
