#pragma once
// A thread with a stack size of our choosing, joined when it goes away.
// std::thread cannot set the stack size, so this wraps pthreads.

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace quillmere {

class ThreadStartError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class StackThread {
public:
  // Throws ThreadStartError when the system refuses the thread. The body must
  // not throw: nothing on the new thread could catch it.
  StackThread(std::size_t stackBytes, const char* name, std::function<void()> body);
  StackThread(const StackThread&) = delete;
  StackThread& operator=(const StackThread&) = delete;
  ~StackThread();

  void join() noexcept;

private:
  std::function<void()> body_;
  pthread_t handle_{};
  bool joinable_ = false;
};

} // namespace quillmere
