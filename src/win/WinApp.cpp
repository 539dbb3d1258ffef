#include "src/win/WinApp.h"

#include "core/MainScreen.h"
#include "core/StaticDataVersionLoader.h"
#include "core/StatsClient.h"
#include "src/app/PageMessageDispatch.h"
#include "src/shell/PageCallScript.h"
#include "src/win/UiLoop.h"
#include "src/win/WebViewHost.h"
#include "src/win/WinHttpClient.h"
#include "src/win/WinTimers.h"
#include "ui/PageContract.h"
#include "ui/html/Serialize.h"
#include "ui/views/MainScreenView.h"

namespace quillmere::win {
namespace {

class MainScreenApp final : public WinApp {
public:
  MainScreenApp(UiLoop& loop, WebViewHost& host) : loop_(loop), host_(host) {
    host_.onMessage([this](std::string_view message) {
      if (dispatchPageMessage(message, screen_) == PageMessageKind::Ready) pageReady_ = true;
    });
  }
  ~MainScreenApp() override { host_.onMessage({}); }
  MainScreenApp(const MainScreenApp&) = delete;
  MainScreenApp& operator=(const MainScreenApp&) = delete;

private:
  void call(std::string_view function, const nlohmann::json& args) {
    if (const auto script = pageCallScript(function, args)) host_.runScript(*script);
  }

  // Several changes in one turn of the loop give one drawing.
  void renderSoon() {
    if (renderPending_) return;
    renderPending_ = true;
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired()) return;
      renderPending_ = false;
      render();
    });
  }

  void render() {
    if (!pageReady_) return; // the page asks for its first drawing when it has mounted
    call("render",
         nlohmann::json::array({html::serialize(renderMainScreen(screen_.state(), clock_.wallMs()))}));
  }

  UiLoop& loop_;
  WebViewHost& host_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  WinHttpClient statsHttp_{loop_};
  WinHttpClient cdnHttp_{loop_};
  WinTimers timers_{loop_};
  SystemClock clock_;
  StatsClient client_{statsHttp_, timers_, clock_};
  StaticDataVersionLoader versions_{cdnHttp_};
  bool renderPending_ = false;
  MainScreen screen_{client_, versions_,
                     MainScreen::Effects{
                         [this] { renderSoon(); },
                         [this](std::string_view region) {
                           call("store", nlohmann::json::array({page::kRegionStorageKey, region}));
                         },
                     }};
  bool pageReady_ = false;
};

} // namespace

std::unique_ptr<WinApp> wireApplication(UiLoop& loop, WebViewHost& host) {
  return std::make_unique<MainScreenApp>(loop, host);
}

} // namespace quillmere::win
