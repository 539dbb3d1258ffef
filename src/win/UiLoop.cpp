#include "src/win/UiLoop.h"

#include <stdexcept>

namespace quillmere::win {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr const wchar_t* kClassName = L"QuillmereUiLoop";

} // namespace

void Mailbox::post(std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  const std::lock_guard lock(mutex_);
  if (!window_) return;
  // The window's procedure takes the task back and runs it.
  if (PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
}

void Mailbox::close() {
  const std::lock_guard lock(mutex_);
  window_ = nullptr;
}

UiLoop::UiLoop() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &UiLoop::procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass); // a second loop finds the class registered already
  window_ =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, this);
  if (!window_) throw std::runtime_error("cannot create the UI loop's message window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  mailbox_ = std::make_shared<Mailbox>(window_);
}

UiLoop::~UiLoop() {
  mailbox_->close();
  for (const auto& [id, timer] : timers_) KillTimer(window_, id);
  // Tasks still queued are freed with their messages unrun.
  MSG message;
  while (PeekMessageW(&message, window_, kRunTask, kRunTask, PM_REMOVE))
    std::unique_ptr<std::function<void()>>(reinterpret_cast<std::function<void()>*>(message.lParam));
  DestroyWindow(window_);
}

UINT_PTR UiLoop::startTimer(std::int64_t ms, std::function<void()> fire) {
  const UINT_PTR id = nextTimer_++;
  const auto delay = static_cast<UINT>(ms < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : ms);
  if (!SetTimer(window_, id, delay, nullptr)) throw std::runtime_error("SetTimer failed");
  timers_.emplace(id, std::move(fire));
  return id;
}

void UiLoop::stopTimer(UINT_PTR id) {
  if (timers_.erase(id) != 0) KillTimer(window_, id);
}

void UiLoop::fire(UINT_PTR id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  KillTimer(window_, id); // one-shot
  auto fire = std::move(found->second);
  timers_.erase(found);
  fire();
}

LRESULT CALLBACK UiLoop::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* loop = reinterpret_cast<UiLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == kRunTask) {
    const std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return 0;
  }
  if (message == WM_TIMER && loop) {
    loop->fire(static_cast<UINT_PTR>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace quillmere::win
