#pragma once
// Bench builds only: the app reports each redraw on standard output, split into native render and
// serialize, bridge call, morph, and style and layout, beside the engine's floors for the same
// drawing and the count of whole drawings the page asked for, and takes a search (SIGUSR1), an
// update (SIGUSR2), a scroll (SIGWINCH) and a lone hop to the page (SIGHUP) from the benchmark. Other builds
// compile every call away.

#include "src/app/AppShell.h"

#include <functional>

#ifdef QUILLMERE_BENCH
#include "src/app/BenchScroll.h"
#include "src/glib/SourceId.h"
#include "src/shell/PageBridge.h"
#include "src/shell/ScriptMessageHandler.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>
#endif

namespace quillmere {

class MainWindow;
class PageBridge;

struct BenchActions {
  std::function<void()> search;
  std::function<void()> update;
};

#ifdef QUILLMERE_BENCH

class BenchProbe final : public DrawingProbe {
public:
  BenchProbe(MainWindow& window, PageBridge& bridge, BenchActions actions);
  BenchProbe(const BenchProbe&) = delete;
  BenchProbe& operator=(const BenchProbe&) = delete;

  void renderStarted() override;
  void serialized() override;
  // The screen's whole markup, serialized here outside the timings, is what the engine's floors are
  // measured on: this drawing's, and the one before, which its changes apply to.
  void called(const MainScreenState& state, const html::Node& screen) override;

  struct Render {
    std::int64_t started = 0;
    std::int64_t serialized = 0;
    std::int64_t sent = 0;
    std::int64_t sendQueued = 0; // waiting for a CPU between serialized and sent
    std::string kind;
    std::string markup;
    std::string before; // the markup of the drawing before, which its changes apply to
  };

private:
  void received(std::string_view message);
  void measureFloors();
  void sendHop();
  static gboolean onQuiet(gpointer self);
  // SIGHUP: the hop alone, at a moment the benchmark picks, reported on its own line.
  static gboolean onIdleHop(gpointer self);

  BenchActions actions_;
  WebKitWebView* view_;
  PageBridge& bridge_;
  Render current_;
  std::deque<Render> awaitingPage_;
  std::deque<std::string> awaitingFloor_; // each report's line, waiting for its floor
  std::string floorScript_;               // the floors not measured yet, for when drawings stop
  std::string lastMarkup_;
  std::int64_t hopSent_ = 0;
  double hop_ = 0; // a trivial call's time from the bridge to the page, the last time measured
  bool idleHopAsked_ = false;
  glib::SourceId quiet_;
  ScriptMessageHandler channel_;
  glib::SourceId searchSignal_;
  glib::SourceId updateSignal_;
  glib::SourceId idleHopSignal_;
  BenchScroll scroll_;
};

#else

class BenchProbe final : public DrawingProbe {
public:
  BenchProbe(MainWindow&, PageBridge&, BenchActions) {}
};

#endif

} // namespace quillmere
