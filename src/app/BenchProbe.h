#pragma once
// Bench builds only: the app reports each redraw on standard output, split
// into native render and serialize, bridge call, morph, and style and layout, and takes a search
// (SIGUSR1) and an update (SIGUSR2) from the benchmark. Other builds compile every call away.

#include "core/MainScreenState.h"

#include <functional>

#ifdef QUILLMERE_BENCH
#include "src/glib/SourceId.h"
#include "src/shell/ScriptMessageHandler.h"

#include <cstdint>
#include <deque>
#include <string_view>
#endif

namespace quillmere {

class MainWindow;

struct BenchActions {
  std::function<void()> search;
  std::function<void()> update;
};

#ifdef QUILLMERE_BENCH

class BenchProbe {
public:
  BenchProbe(MainWindow& window, BenchActions actions);
  BenchProbe(const BenchProbe&) = delete;
  BenchProbe& operator=(const BenchProbe&) = delete;

  void renderStarted();
  void serialized();
  // After the bridge call has been handed to the web view.
  void called(const MainScreenState& state, std::size_t markupBytes);

private:
  struct Render {
    std::int64_t started = 0;
    std::int64_t serialized = 0;
    std::string kind;
  };
  void received(std::string_view message);

  BenchActions actions_;
  Render current_;
  std::deque<Render> awaitingPage_;
  ScriptMessageHandler channel_;
  glib::SourceId searchSignal_;
  glib::SourceId updateSignal_;
};

#else

class BenchProbe {
public:
  BenchProbe(MainWindow&, BenchActions) {}
  void renderStarted() {}
  void serialized() {}
  void called(const MainScreenState&, std::size_t) {}
};

#endif

} // namespace quillmere
