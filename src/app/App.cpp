#include "src/app/App.h"
#include "src/app/FirstDrawing.h"
#include "src/app/PageMessageDispatch.h"
#include "src/app/WarmUpScreen.h"

#include "core/MainScreen.h"
#include "core/SearchForm.h"
#include "core/StaticDataVersionLoader.h"
#include "core/StatsClient.h"
#include "rules/RelativeTime.h"
#include "ui/PageContract.h"
#include "ui/PagePatch.h"
#include "ui/html/Diff.h"
#include "ui/html/Serialize.h"
#include "ui/views/MainScreenView.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere {
namespace {

// Past the first paint, and long before a Riot ID can have been typed: the time texts, and a
// player's screen the page lays out once out of sight, so the first real one finds the native and
// the engine's first-time costs paid.
constexpr std::int64_t kPrepareAfterReadyMs = 250;

// The idle screen for each region the page may have stored: the page shows it from its first
// paint, before its own script has mounted and asked for a drawing, which is then the same.
std::string idleFirstDrawingScript(std::int64_t nowMs) {
  const auto idleMarkup = [&](std::string region) {
    MainScreenState state;
    state.form.region = std::move(region);
    return html::serialize(renderMainScreen(state, nowMs));
  };
  std::vector<StoredValueDrawing> drawings;
  for (const Region& region : kRegions)
    drawings.push_back({std::string(region.value), idleMarkup(std::string(region.value))});
  return firstDrawingScript(page::kRegionStorageKey, drawings, idleMarkup(initialRegion(std::nullopt)));
}

class MainScreenApp final : public App {
public:
  explicit MainScreenApp(AppShell& shell)
      : shell_(shell),
        firstDrawing_(shell_.addDocumentStartScript(idleFirstDrawingScript(shell_.clock().wallMs()))) {
    shell_.onPageMessage([this](std::string_view message) { receive(message); });
  }
  ~MainScreenApp() override { shell_.onPageMessage({}); }
  MainScreenApp(const MainScreenApp&) = delete;
  MainScreenApp& operator=(const MainScreenApp&) = delete;

  void updateShownPlayer() override { screen_.refresh(); }
  [[nodiscard]] bool offersRiotKeyWindow() const override { return shell_.offersRiotKeyWindow(); }
  void showRiotKeyWindow() override {
    if (!shell_.offersRiotKeyWindow()) return;
    shell_.showKeyWindow([this](std::string key, KeyAnswered answered) {
      keyFlows_.spawn(saveRiotKey(std::move(key), std::move(answered)));
    });
  }
  void search(std::string riotId, std::string_view region) override {
    screen_.submit(std::move(riotId), region);
  }

private:
  void receive(std::string_view text) {
    if (dispatchPageMessage(text, screen_) != PageMessageKind::Ready) return;
    pageReady_ = true;
    if (!prepareEarly_)
      prepareEarly_ = shell_.timers().start(kPrepareAfterReadyMs, [this] { prepareEarly(); });
    // A later load is the page recovering: it shows whatever the screen shows
    // by then, not the idle screen.
    firstDrawing_.reset();
    // A new document, or one that lost track of the drawings: it gets a whole one.
    shown_.reset();
  }

  void prepareEarly() {
    prepareTimeTexts();
    // A search already under way has paid for itself.
    if (!std::holds_alternative<Idle>(screen_.state().lookup)) return;
    shell_.callPage(
        "layOutAhead",
        nlohmann::json::array({html::serialize(renderMainScreen(warmUpScreen(), shell_.clock().wallMs()))}));
  }

  Task<void> saveRiotKey(std::string key, KeyAnswered answered) {
    KeyVerdict verdict;
    try {
      const RiotKeyAnswer answer = co_await client_.setRiotKey(std::move(key));
      verdict = {answer.accepted, answer.message};
    } catch (const std::exception& error) {
      verdict = {false, friendlyErrorMessage(error)};
    }
    answered(std::move(verdict));
  }

  void render() {
    draw();
    // After the drawing of the same turn: the page writes its storage once it shows "Searching…",
    // which the write held back by about 1.5 ms after a few seconds idle.
    if (regionToStore_)
      shell_.callPage("store",
                      nlohmann::json::array({page::kRegionStorageKey, *std::exchange(regionToStore_, {})}));
  }

  void draw() {
    if (!pageReady_) return; // the page asks for its first drawing when it has mounted
    DrawingProbe& probe = shell_.drawingProbe();
    probe.renderStarted();
    std::vector<html::Node> next;
    next.push_back(renderMainScreen(screen_.state(), shell_.clock().wallMs()));
    nlohmann::json drawing = nlohmann::json::object();
    drawing["drawing"] = drawing_ + 1;
    if (shown_) {
      // The page holds the last drawing: it gets the changes only.
      const auto changes = html::diff(*shown_, next, page::kRootTag);
      if (changes.empty()) return;
      drawing["base"] = drawing_;
      drawing["changes"] = page::changesMessage(changes);
    } else {
      drawing["markup"] = html::serialize(next);
    }
    probe.serialized();
    shell_.callPage("render", nlohmann::json::array({std::move(drawing)}));
    ++drawing_;
    probe.called(screen_.state(), next.front());
    shown_ = std::move(next);
  }

  AppShell& shell_;
  StatsClient client_{shell_.statsHttp(), shell_.timers(), shell_.clock()};
  StaticDataVersionLoader versions_{shell_.cdnHttp()};
  // Several changes in one turn of the loop give one drawing, pushed before
  // the next network answer can change the state again.
  std::unique_ptr<NextTurn> renderSoon_ = shell_.nextTurn([this] { render(); });
  MainScreen screen_{client_, versions_,
                     MainScreen::Effects{
                         [this] { renderSoon_->schedule(); },
                         [this](std::string_view region) {
                           regionToStore_ = std::string(region);
                           renderSoon_->schedule();
                         },
                         [this] { showRiotKeyWindow(); },
                     }};
  bool pageReady_ = false;
  std::unique_ptr<Timer> prepareEarly_;
  std::optional<std::vector<html::Node>> shown_; // what the page shows, once it has a whole drawing
  std::uint64_t drawing_ = 0;                    // the number of the last drawing sent
  std::optional<std::string> regionToStore_;     // for the page to remember, after the next drawing
  std::unique_ptr<DocumentScript> firstDrawing_;
  // Last, so a key still being saved ends before what it answers into.
  FlowScope keyFlows_;
};

} // namespace

std::unique_ptr<App> wireApplication(AppShell& shell) {
  return std::make_unique<MainScreenApp>(shell);
}

} // namespace quillmere
