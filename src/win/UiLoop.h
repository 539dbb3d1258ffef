#pragma once
// The UI thread's loop as the rest of the app sees it on Windows: a hidden
// message-only window whose messages run posted tasks and timers, in the
// order the thread's message loop takes them. Posted tasks come before input,
// timers and painting, so a state change is drawn before the next one lands.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace quillmere::win {

// The loop's address for other threads: posting after the loop has gone drops the task.
class Mailbox {
public:
  explicit Mailbox(HWND window) : window_(window) {}
  // Safe from any thread.
  void post(std::function<void()> task);
  void close();

private:
  std::mutex mutex_;
  HWND window_;
};

class UiLoop {
public:
  UiLoop();
  UiLoop(const UiLoop&) = delete;
  UiLoop& operator=(const UiLoop&) = delete;
  ~UiLoop();

  [[nodiscard]] std::shared_ptr<Mailbox> mailbox() const { return mailbox_; }
  // Runs `task` on a later turn of the loop; safe from any thread.
  void post(std::function<void()> task) { mailbox_->post(std::move(task)); }

  // A one-shot timer on the loop; stopping an id that has fired does nothing.
  [[nodiscard]] UINT_PTR startTimer(std::int64_t ms, std::function<void()> fire);
  void stopTimer(UINT_PTR id);

private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void fire(UINT_PTR id);

  HWND window_ = nullptr;
  std::shared_ptr<Mailbox> mailbox_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimer_ = 1;
};

} // namespace quillmere::win
