#include "src/app/BenchProbe.h"

#include "src/glib/GLibPtr.h"
#include "src/shell/MainWindow.h"
#include "ui/PageContract.h"
#include "ui/html/Serialize.h"

#include <glib-unix.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillmere {
namespace {

constexpr const char* kHandlerName = "quillmereBench";
// How long without a drawing before the floors are measured: past a lookup's drawings on loopback.
constexpr guint kQuietMs = 400;
// How long the markup a drawing of changes applies to is left to paint and load its images before
// the plain script applies them: the drawing found its page idle.
constexpr int kFloorSettleMs = 200;

// Wraps the bridge's render as the page defines it: times the drawing and forces style and layout.
// No animation frame is requested around the first drawing: one asked for before the first paint
// holds that paint back in this engine. The clock is the bench clock extension's, or the page's own whole
// milliseconds. Each drawing is kept until its floors are measured, and the page's messages are
// watched for a later "ready": the page asking for a whole drawing because it refused changes.
//
// The floors are the engine's own costs, measured with #root emptied and laid out first and the
// app's nodes put back and laid out afterwards, so the next drawing finds the page as the app left
// it. The whole floor sets the drawing's whole markup with innerHTML; the plain floor, for a drawing
// of changes, sets the markup they were computed from (outside the timing) and applies the same
// changes with the plainest script that can: no checks, no hooks. Both end with style and layout.
// A trivial call through the bridge times the hop to the page.
constexpr const char* kPageProbe = R"js(((rootId, messageEvent, readyType, settleMs) => {
  const native = typeof quillmereBenchNow === 'function';
  const now = () => (native ? quillmereBenchNow() : performance.now() * 1000);
  const post = (message) => window.webkit.messageHandlers.quillmereBench.postMessage(JSON.stringify(message));
  const layOut = () => document.documentElement.getBoundingClientRect();
  // The web process's sleeps before the drawing, read once it is laid out (the thread does not
  // poll meanwhile) so reading them counts in no figure; the animation frames since the last one.
  const watched = typeof quillmereBenchSleeps === 'function';
  const queuedNow = () => (watched ? quillmereBenchQueued() : 0);
  // None after the first drawing: a frame asked for before the first paint holds that paint back.
  let frames = [];
  let drawings = 0;
  const drawn = new Map();
  let readies = 0;
  let askedAgain = 0;
  window.addEventListener(messageEvent, (event) => {
    if (typeof event.detail === 'string' && JSON.parse(event.detail).type === readyType && readies++ > 0) ++askedAgain;
  });
  const timed = (render) => (drawing) => {
    putAppBack?.();
    const entered = now();
    const queued = queuedNow();
    const onCpu = watched ? quillmereBenchOnCpu() : 0;
    render(drawing);
    const morphed = now();
    const queuedMorphed = queuedNow();
    layOut();
    const laidOut = now();
    const queuedLaidOut = queuedNow();
    const sleeps = watched ? quillmereBenchSleeps(entered - 500000) : '[]';
    drawn.set(drawing.drawing, drawing);
    post({ type: 'render', drawing: drawing.drawing, entered, morphed, laidOut, native, sleeps, queued, onCpu,
      queuedMorphed, queuedLaidOut, frames, askedAgain });
    frames = [];
    if (drawings++ > 0) requestAnimationFrame(() => frames.push(now()));
  };
  // The changes in their form of ui/PagePatch.h, every node found before any changes.
  const applyPlainly = (root, changes) => {
    const nodes = changes.map(([, path]) => path.reduce((node, index) => node.childNodes[index], root));
    changes.forEach((change, i) => {
      if (change[0] === 't') nodes[i].data = change[2];
      else if (change[0] === 'a' && change[4] === null) nodes[i].removeAttribute(change[3]);
      else if (change[0] === 'a') nodes[i].setAttribute(change[3], change[4]);
    });
    changes.forEach(([kind, , , , entries], i) => {
      if (kind !== 'c') return;
      const parent = nodes[i];
      const before = [...parent.childNodes];
      const keptIndexes = new Set(entries.filter((entry) => typeof entry === 'number'));
      before.forEach((node, index) => keptIndexes.has(index) || node.remove());
      const range = document.createRange();
      range.selectNodeContents(parent);
      let run = '';
      const insertRun = (next) => {
        if (run) parent.insertBefore(range.createContextualFragment(run), next);
        run = '';
      };
      for (const entry of entries) {
        if (typeof entry === 'number') insertRun(before[entry]);
        else run += entry;
      }
      insertRun(null);
    });
  };
  // A drawing that arrives while a floor is measured puts the app's nodes back first.
  let putAppBack = null;
  const measured = async (prepare, draw) => {
    const root = document.getElementById(rootId);
    const kept = document.createDocumentFragment();
    kept.append(...root.childNodes);
    let interrupted = false;
    putAppBack = () => {
      interrupted = true;
      root.replaceChildren(kept);
    };
    prepare(root);
    layOut();
    // A drawing of changes finds its page painted and its images in.
    if (prepare !== empty) await new Promise((done) => setTimeout(done, settleMs));
    if (interrupted) return -1;
    putAppBack = null;
    const started = now();
    draw(root);
    layOut();
    const floor = now() - started;
    root.replaceChildren(kept);
    layOut();
    return floor;
  };
  const empty = () => {};
  let floors = Promise.resolve();
  window.quillmereBenchFloor = (number, markup, before) => {
    const changes = drawn.get(number)?.changes;
    drawn.delete(number);
    floors = floors.then(async () => {
      const whole = await measured(empty, (root) => { root.innerHTML = markup; });
      const plain = changes
        ? await measured((root) => { root.innerHTML = before; }, (root) => applyPlainly(root, changes))
        : whole;
      post({ type: 'floor', whole, plain });
    });
  };
  const hop = () => post({ type: 'hop', entered: now() });
  let api;
  Object.defineProperty(window, 'quillmere', {
    configurable: true,
    get: () => api,
    set: (value) => {
      api = value && typeof value.render === 'function' ? { ...value, render: timed(value.render), hop } : value;
    },
  });
}))js";

// The probe, called with the root's id and the names of the page's messages.
std::string pageProbe() {
  const auto literal = [](const char* text) { return nlohmann::json(text).dump(); };
  return std::string(kPageProbe) + "(" + literal(page::kRootId) + ", " + literal(page::kMessageEvent) + ", " +
         literal(page::kReadyMessage) + ", " + std::to_string(kFloorSettleMs) + ");";
}

std::int64_t nowMicros() {
  return g_get_monotonic_time();
}

// How long this thread has waited for a CPU while runnable, from its schedstat.
std::int64_t queuedMicros() {
  unsigned long long onCpu = 0;
  unsigned long long waiting = 0;
  std::FILE* stat = std::fopen("/proc/thread-self/schedstat", "r");
  if (!stat) return 0;
  const bool read = std::fscanf(stat, "%llu %llu", &onCpu, &waiting) == 2;
  std::fclose(stat);
  return read ? static_cast<std::int64_t>(waiting / 1000) : 0;
}

std::string kindOf(const MainScreenState& state) {
  return std::visit(
      [&](const auto& lookup) -> std::string {
        using State = std::decay_t<decltype(lookup)>;
        if constexpr (std::is_same_v<State, Idle>) return "idle";
        if constexpr (std::is_same_v<State, Loading>) return "loading";
        if constexpr (std::is_same_v<State, Failed>) return "error";
        if constexpr (std::is_same_v<State, Loaded>)
          return "loaded matches=" + std::to_string(lookup.matches.size()) +
                 " refreshing=" + (state.refreshing ? "1" : "0");
      },
      state.lookup);
}

gboolean runAction(gpointer action) {
  const auto& run = *static_cast<std::function<void()>*>(action);
  if (run) run();
  return G_SOURCE_CONTINUE;
}

} // namespace

BenchProbe::BenchProbe(MainWindow& window, PageBridge& bridge, BenchActions actions)
    : actions_(std::move(actions)), view_(window.webView()), bridge_(bridge),
      channel_(window.userContentManager(), kHandlerName, std::nullopt,
               [this](JSCValue* value) {
                 if (!jsc_value_is_string(value)) return;
                 const glib::GCharPtr text(jsc_value_to_string(value));
                 received(text.get());
               }),
      searchSignal_(g_unix_signal_add(SIGUSR1, runAction, &actions_.search)),
      updateSignal_(g_unix_signal_add(SIGUSR2, runAction, &actions_.update)),
      idleHopSignal_(g_unix_signal_add(SIGHUP, &BenchProbe::onIdleHop, this)), scroll_(window.webView()) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // Set before the web view starts its web process, which happens at the first load.
  webkit_web_context_set_web_extensions_directory(webkit_web_view_get_context(window.webView()),
                                                  QUILLMERE_BENCH_EXTENSION_DIR);

  const glib::GLibPtr<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(pageProbe().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(window.userContentManager(), script.get());
}

namespace {

// Where the bridge call's time went: building and handing over the script (send, of which this
// thread waited sendQueued for a CPU); the web process's main thread between then and the
// drawing's start asleep in poll (the message not there yet), runnable but waiting for a CPU
// (queued), on a CPU (ran), the rest blocked elsewhere; queued and ran count from its last wake
// when it was awake at the send, so they may exceed the call. Then how long it had been awake when
// the drawing started (-1 when no sleep was kept); the animation frames since the last drawing.
std::string bridgeParts(const BenchProbe::Render& render, double entered, const nlohmann::json& message) {
  const auto sleeps = nlohmann::json::parse(message.value("sleeps", "[]"), nullptr, false);
  const auto sent = static_cast<double>(render.sent);
  double asleep = 0;
  double lastWake = 0;
  double queuedAtSend = -1;
  double onCpuAtSend = -1;
  if (sleeps.is_array()) {
    for (const auto& sleep : sleeps) {
      const double start = sleep.at(0).get<double>();
      const double end = sleep.at(1).get<double>();
      if (end > entered) continue;
      lastWake = std::max(lastWake, end);
      // Its time in poll, less the wait for a CPU once woken, which counts as queued.
      const double wokenWait = sleep.at(3).get<double>() - sleep.at(2).get<double>();
      if (end > sent) asleep += std::max(0.0, end - std::max(start, sent) - wokenWait);
      // Asleep at the send: nothing queued since it fell asleep; awake: since it last woke.
      if (start <= sent) {
        queuedAtSend = sleep.at(end > sent ? 2 : 3).get<double>();
        onCpuAtSend = sleep.at(end > sent ? 4 : 5).get<double>();
      }
    }
  }
  const double queued = queuedAtSend < 0 ? -1 : message.value("queued", 0.0) - queuedAtSend;
  const double ran = onCpuAtSend < 0 ? -1 : message.value("onCpu", 0.0) - onCpuAtSend;
  std::string frames;
  for (const auto& frame : message.value("frames", nlohmann::json::array())) {
    if (!frames.empty()) frames += ',';
    frames += std::to_string(static_cast<long>(frame.get<double>() - sent));
  }
  char parts[384];
  // The drawing and the layout waiting for a CPU, too.
  const double morphQueued = message.value("queuedMorphed", 0.0) - message.value("queued", 0.0);
  const double layoutQueued = message.value("queuedLaidOut", 0.0) - message.value("queuedMorphed", 0.0);
  std::snprintf(parts, sizeof parts,
                "send=%.0f sendQueued=%lld asleep=%.0f queued=%.0f ran=%.0f awake=%.0f morphQueued=%.0f "
                "layoutQueued=%.0f frames=[%s]",
                sent - static_cast<double>(render.serialized), static_cast<long long>(render.sendQueued),
                asleep, queued, ran, lastWake > 0 ? entered - lastWake : -1.0, morphQueued, layoutQueued,
                frames.c_str());
  return parts;
}

} // namespace

void BenchProbe::renderStarted() {
  current_ = Render{nowMicros(), 0, 0, 0, {}, {}, {}};
}

void BenchProbe::serialized() {
  current_.serialized = nowMicros();
  current_.sendQueued = queuedMicros();
}

void BenchProbe::called(const MainScreenState& state, const html::Node& screen) {
  current_.sent = nowMicros();
  current_.sendQueued = queuedMicros() - current_.sendQueued;
  current_.markup = html::serialize(screen);
  current_.before = std::exchange(lastMarkup_, current_.markup);
  current_.kind = kindOf(state) + " bytes=" + std::to_string(current_.markup.size());
  awaitingPage_.push_back(std::move(current_));
}

void BenchProbe::received(std::string_view text) {
  const auto message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string type = message.value("type", "");
  if (type == "render" && !awaitingPage_.empty()) {
    Render render = std::move(awaitingPage_.front());
    awaitingPage_.pop_front();
    const double entered = message.value("entered", 0.0);
    const double morphed = message.value("morphed", 0.0);
    const double laidOut = message.value("laidOut", 0.0);
    const auto started = static_cast<double>(render.started);
    const auto serialized = static_cast<double>(render.serialized);
    char figures[512];
    std::snprintf(
        figures, sizeof figures, "native=%.0f bridge=%.0f morph=%.0f layout=%.0f total=%.0f clock=%s %s",
        serialized - started, entered - serialized, morphed - entered, laidOut - morphed, laidOut - started,
        message.value("native", false) ? "native" : "page", bridgeParts(render, entered, message).c_str());
    // The engine's floors for the same drawing, in the same page once drawings have stopped:
    // measured at once, they held back the next drawing (the loaded view right after "Searching…")
    // in the web process and counted in that drawing's bridge call.
    const auto literal = [](const std::string& markup) {
      return nlohmann::json(markup).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    floorScript_ += "window.quillmereBenchFloor(" + std::to_string(message.value("drawing", 0)) + ", " +
                    literal(render.markup) + ", " + literal(render.before) + ");";
    awaitingFloor_.push_back(render.kind + " " + figures +
                             " asked=" + std::to_string(message.value("askedAgain", 0)));
    quiet_ = glib::SourceId(g_timeout_add(kQuietMs, &BenchProbe::onQuiet, this));
  } else if (type == "hop" && std::exchange(idleHopAsked_, false)) {
    std::printf("bench hop idle=%.0f\n", message.value("entered", 0.0) - static_cast<double>(hopSent_));
  } else if (type == "hop") {
    hop_ = message.value("entered", 0.0) - static_cast<double>(hopSent_);
  } else if (type == "floor" && !awaitingFloor_.empty()) {
    std::printf("bench render %s floor=%.0f wholeFloor=%.0f hop=%.0f\n", awaitingFloor_.front().c_str(),
                message.value("plain", 0.0), message.value("whole", 0.0), hop_);
    awaitingFloor_.pop_front();
  }
}

void BenchProbe::sendHop() {
  hopSent_ = nowMicros();
  bridge_.call("hop", nlohmann::json::array());
}

gboolean BenchProbe::onIdleHop(gpointer self) {
  auto& probe = *static_cast<BenchProbe*>(self);
  probe.idleHopAsked_ = true;
  probe.sendHop();
  return G_SOURCE_CONTINUE;
}

gboolean BenchProbe::onQuiet(gpointer self) {
  auto& probe = *static_cast<BenchProbe*>(self);
  probe.quiet_.forget();
  // A drawing still on its way re-arms the wait when the page reports it.
  if (probe.awaitingPage_.empty()) probe.measureFloors();
  return G_SOURCE_REMOVE;
}

void BenchProbe::measureFloors() {
  // The hop first, from an idle page as a drawing finds it, then the floors behind it.
  sendHop();
  const std::string script = std::exchange(floorScript_, {});
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

} // namespace quillmere
