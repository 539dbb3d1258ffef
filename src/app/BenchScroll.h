#pragma once
// Bench builds only: on SIGWINCH the page scrolls the view from top to bottom, one step an
// animation frame, and the app reports the frames on standard output, so the benchmark can
// weigh painting modes on the same scroll.

#include "src/glib/GObjectPtr.h"
#include "src/glib/SourceId.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace quillmere {

class BenchScroll {
public:
  explicit BenchScroll(WebKitWebView* view);
  BenchScroll(const BenchScroll&) = delete;
  BenchScroll& operator=(const BenchScroll&) = delete;
  ~BenchScroll();

private:
  static gboolean onSignal(gpointer self);
  static void onScrolled(GObject* view, GAsyncResult* result, gpointer);

  WebKitWebView* view_;
  glib::GObjectPtr<GCancellable> cancellable_;
  glib::SourceId signal_;
};

} // namespace quillmere
