#include "src/shell/StackThread.h"

#include <cstring>
#include <string>

namespace quillmere {
namespace {

class ThreadAttributes {
public:
  ThreadAttributes() {
    if (const int code = pthread_attr_init(&attributes_); code != 0)
      throw ThreadStartError(std::string("pthread_attr_init: ") + std::strerror(code));
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  ~ThreadAttributes() { pthread_attr_destroy(&attributes_); }

  pthread_attr_t* get() noexcept { return &attributes_; }

private:
  pthread_attr_t attributes_{};
};

void* runBody(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

} // namespace

StackThread::StackThread(std::size_t stackBytes, const char* name, std::function<void()> body)
    : body_(std::move(body)) {
  ThreadAttributes attributes;
  if (const int code = pthread_attr_setstacksize(attributes.get(), stackBytes); code != 0)
    throw ThreadStartError(std::string("pthread_attr_setstacksize: ") + std::strerror(code));
  if (const int code = pthread_create(&handle_, attributes.get(), runBody, &body_); code != 0)
    throw ThreadStartError(std::string("pthread_create: ") + std::strerror(code));
  joinable_ = true;
  // Only a label for debuggers; a refused name changes nothing.
  pthread_setname_np(handle_, name);
}

StackThread::~StackThread() {
  join();
}

void StackThread::join() noexcept {
  if (joinable_) {
    pthread_join(handle_, nullptr);
    joinable_ = false;
  }
}

} // namespace quillmere
