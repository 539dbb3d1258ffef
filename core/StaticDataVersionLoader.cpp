#include "core/StaticDataVersionLoader.h"

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

#include "rules/StaticDataVersion.h"

namespace quillmere {

struct StaticDataVersionLoader::Shared {
  bool requested = false;
  std::optional<std::string> version;
  std::vector<std::coroutine_handle<>> waiters; // suspended until the version settles

  void settle(std::string settled) {
    version = std::move(settled);
    // One at a time from the shared list: a resumed caller may destroy other
    // waiters, which then take themselves off the list first.
    while (!waiters.empty()) {
      const std::coroutine_handle<> next = waiters.front();
      waiters.erase(waiters.begin());
      next.resume();
    }
  }
};

namespace {

using Shared = StaticDataVersionLoader::Shared;

// Suspends until the version settles. It lives in the waiting coroutine's
// frame, so destroying that coroutine unregisters it.
class VersionWaiter {
public:
  explicit VersionWaiter(Shared& shared) : shared_(shared) {}
  VersionWaiter(const VersionWaiter&) = delete;
  VersionWaiter& operator=(const VersionWaiter&) = delete;
  ~VersionWaiter() {
    if (handle_) std::erase(shared_.waiters, handle_);
  }

  bool await_ready() const noexcept { return shared_.version.has_value(); }
  void await_suspend(std::coroutine_handle<> handle) {
    handle_ = handle;
    shared_.waiters.push_back(handle);
  }
  void await_resume() noexcept { handle_ = {}; }

private:
  Shared& shared_;
  std::coroutine_handle<> handle_;
};

// Holds its own reference to the shared result, so it may outlive the loader.
Task<std::string> awaitVersion(std::shared_ptr<Shared> shared) {
  if (!shared->version) {
    VersionWaiter waiter(*shared);
    co_await waiter;
  }
  co_return *shared->version;
}

} // namespace

StaticDataVersionLoader::StaticDataVersionLoader(HttpClient& http, std::string baseUrl)
    : http_(http), baseUrl_(std::move(baseUrl)), shared_(std::make_shared<Shared>()) {}

Task<std::string> StaticDataVersionLoader::load() {
  if (!shared_->requested) {
    shared_->requested = true;
    HttpRequest request;
    request.url = baseUrl_ + "/api/versions.json";
    http_.send(std::move(request), [shared = shared_](std::optional<HttpResponse> response) {
      const std::shared_ptr<Shared> keep = shared; // alive even if the client drops this callback
      if (keep->version) return;                   // answered once already
      keep->settle(
          versionFromAnswer(response ? std::optional<std::string_view>(response->body) : std::nullopt));
    });
  }
  return awaitVersion(shared_);
}

} // namespace quillmere
