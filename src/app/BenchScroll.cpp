#include "src/app/BenchScroll.h"

#include "src/glib/GLibPtr.h"

#include <glib-unix.h>

#include <cstdio>
#include <cstring>

namespace quillmere {
namespace {

// 40 px a frame, about what a wheel notch moves; then back to the top for what follows. Times on
// the bench clock extension's microseconds where it is loaded.
constexpr const char* kScroll = R"js(
  const now = typeof quillmereBenchNow === 'function' ? quillmereBenchNow : () => performance.now() * 1000;
  const scroller = document.scrollingElement;
  const end = scroller.scrollHeight - innerHeight;
  scroller.scrollTop = 0;
  await new Promise(requestAnimationFrame);
  const started = now();
  let last = started;
  let longest = 0;
  let frames = 0;
  while (scroller.scrollTop < end) {
    scroller.scrollTop += 40;
    await new Promise(requestAnimationFrame);
    const at = now();
    longest = Math.max(longest, at - last);
    last = at;
    frames += 1;
  }
  scroller.scrollTop = 0;
  return `frames=${frames} us=${Math.round(last - started)} longest=${Math.round(longest)}`;
)js";

} // namespace

BenchScroll::BenchScroll(WebKitWebView* view)
    : view_(view), cancellable_(glib::adoptGObject(g_cancellable_new())),
      signal_(g_unix_signal_add(SIGWINCH, &BenchScroll::onSignal, this)) {}

BenchScroll::~BenchScroll() {
  g_cancellable_cancel(cancellable_.get());
}

gboolean BenchScroll::onSignal(gpointer self) {
  auto& scroll = *static_cast<BenchScroll*>(self);
  webkit_web_view_call_async_javascript_function(
      scroll.view_, kScroll, static_cast<gssize>(std::strlen(kScroll)), nullptr, nullptr, nullptr,
      scroll.cancellable_.get(), &BenchScroll::onScrolled, nullptr);
  return G_SOURCE_CONTINUE;
}

void BenchScroll::onScrolled(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  const glib::GObjectPtr<JSCValue> value = glib::adoptGObject(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  const glib::GErrorPtr failed(error);
  if (failed) {
    std::printf("bench scroll failed %s\n", failed->message);
    return;
  }
  const glib::GCharPtr text(jsc_value_to_string(value.get()));
  std::printf("bench scroll %s\n", text.get());
}

} // namespace quillmere
