// A web extension for bench builds: window.quillmereBenchNow() gives the monotonic clock in
// microseconds, the clock the native side reads, so page and native timings line up. It also
// watches when the web process's main thread sleeps in poll, so a report can say whether a
// drawing waited on a busy web process, on a CPU, or arrived late: quillmereBenchSleeps(t) gives
// the thread's sleeps since t as JSON, [[start, end, queued at start, queued at end, on a CPU at
// start, on a CPU at end], ...]; quillmereBenchQueued() how long the thread has waited for a CPU
// while runnable, quillmereBenchOnCpu() how long it has run; all in microseconds. What is neither
// asleep in poll, queued nor on a CPU, the thread spent blocked elsewhere (a lock, a wait for
// another thread).
#include "src/glib/GObjectPtr.h"

#include <webkit2/webkit-web-extension.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

double nowMicros(gpointer) {
  return static_cast<double>(g_get_monotonic_time());
}

struct Sleep {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t queuedAtStart = 0;
  std::int64_t queuedAtEnd = 0;
  std::int64_t onCpuAtStart = 0;
  std::int64_t onCpuAtEnd = 0;
};
// The main thread's latest sleeps in poll, oldest overwritten first.
std::array<Sleep, 4096> sleeps;
std::size_t sleepCount = 0;
GPollFunc enginePoll = nullptr;
int mainThreadSchedstat = -1;

struct Schedstat {
  std::int64_t onCpu = 0;
  std::int64_t queued = 0;
};

// The main thread's time on a CPU and runnable on a run queue, from its schedstat (nanoseconds).
Schedstat schedstat() {
  char text[96] = {};
  if (mainThreadSchedstat < 0 || pread(mainThreadSchedstat, text, sizeof text - 1, 0) <= 0) return {};
  unsigned long long onCpu = 0;
  unsigned long long waiting = 0;
  if (std::sscanf(text, "%llu %llu", &onCpu, &waiting) != 2) return {};
  return {static_cast<std::int64_t>(onCpu / 1000), static_cast<std::int64_t>(waiting / 1000)};
}

double queued(gpointer) {
  return static_cast<double>(schedstat().queued);
}

double onCpu(gpointer) {
  return static_cast<double>(schedstat().onCpu);
}

gint tracedPoll(GPollFD* fds, guint count, gint timeout) {
  const Schedstat before = schedstat();
  const std::int64_t start = g_get_monotonic_time();
  const gint result = enginePoll(fds, count, timeout);
  const std::int64_t end = g_get_monotonic_time();
  const Schedstat after = schedstat();
  sleeps[sleepCount++ % sleeps.size()] = {start, end, before.queued, after.queued, before.onCpu, after.onCpu};
  return result;
}

char* sleepsSince(double since, gpointer) {
  std::string json = "[";
  const std::size_t kept = std::min(sleepCount, sleeps.size());
  for (std::size_t i = kept; i > 0; --i) {
    const Sleep& sleep = sleeps[(sleepCount - i) % sleeps.size()];
    if (static_cast<double>(sleep.end) <= since) continue;
    if (json.size() > 1) json += ',';
    const std::int64_t fields[] = {sleep.start,       sleep.end,          sleep.queuedAtStart,
                                   sleep.queuedAtEnd, sleep.onCpuAtStart, sleep.onCpuAtEnd};
    char separator = '[';
    for (const std::int64_t field : fields) {
      json += separator;
      json += std::to_string(field);
      separator = ',';
    }
    json += ']';
  }
  json += "]";
  return g_strdup(json.c_str()); // the engine takes the string
}

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  using quillmere::glib::adoptGObject;
  const auto context = adoptGObject(webkit_frame_get_js_context_for_script_world(frame, world));
  const auto now = adoptGObject(jsc_value_new_function(
      context.get(), "quillmereBenchNow", G_CALLBACK(nowMicros), nullptr, nullptr, G_TYPE_DOUBLE, 0));
  jsc_context_set_value(context.get(), "quillmereBenchNow", now.get());
  const auto sleepsFunction =
      adoptGObject(jsc_value_new_function(context.get(), "quillmereBenchSleeps", G_CALLBACK(sleepsSince),
                                          nullptr, nullptr, G_TYPE_STRING, 1, G_TYPE_DOUBLE));
  jsc_context_set_value(context.get(), "quillmereBenchSleeps", sleepsFunction.get());
  const auto queuedFunction = adoptGObject(jsc_value_new_function(
      context.get(), "quillmereBenchQueued", G_CALLBACK(queued), nullptr, nullptr, G_TYPE_DOUBLE, 0));
  jsc_context_set_value(context.get(), "quillmereBenchQueued", queuedFunction.get());
  const auto onCpuFunction = adoptGObject(jsc_value_new_function(
      context.get(), "quillmereBenchOnCpu", G_CALLBACK(onCpu), nullptr, nullptr, G_TYPE_DOUBLE, 0));
  jsc_context_set_value(context.get(), "quillmereBenchOnCpu", onCpuFunction.get());
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  // Called on the web process's main thread.
  mainThreadSchedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  GMainContext* main = g_main_context_default();
  enginePoll = g_main_context_get_poll_func(main);
  g_main_context_set_poll_func(main, tracedPoll);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(onWindowObjectCleared), nullptr);
}
