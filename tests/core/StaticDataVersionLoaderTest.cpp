/*
 * Checks that the loader asks the CDN for the version list once and gives the first entry to
 * whoever awaits load, before or after the answer. Each test starts one or more Callers, small
 * coroutines that wait on the loader and write the result into an optional, then answers the fake
 * request. The optional stays empty until its Caller resumes, which is how the tests tell waiting
 * from done.
 */
#include "core/StaticDataVersionLoader.h"

#include <coroutine>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FakeHttpClient.h"

namespace quillmere {
namespace {

using FakeHttp = testing::FakeHttpClient;

// An HttpClient whose answer comes back before send returns.
class InstantHttp : public HttpClient {
public:
  void send(HttpRequest, Done done) override {
    ++sent;
    done(HttpResponse{200, R"(["15.23.1"])"});
  }
  int sent = 0;
};

// Starts awaiting a task at once and owns the coroutine, so a test can drop a
// caller while it is still waiting.
class Caller {
public:
  struct promise_type {
    Caller get_return_object() { return Caller{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // Running at once means that load has been awaited, and the request sent, by the time await
    // returns.
    std::suspend_never initial_suspend() noexcept { return {}; }
    // The finished frame has to stay in place, because the destructor destroys it; a frame that
    // freed itself would be destroyed twice.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };

  // Empties the source handle, so that a single Caller destroys the frame.
  Caller(Caller&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Caller& operator=(Caller&&) = delete;
  ~Caller() {
    if (handle_) handle_.destroy();
  }

private:
  explicit Caller(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

// The task moves into the coroutine frame, but out is a reference, so the optional has to outlive
// the Caller. The tests declare it first for that reason.
Caller await(Task<std::string> task, std::optional<std::string>& out) {
  out = co_await std::move(task);
}

std::optional<HttpResponse> ok(std::string body) {
  return HttpResponse{200, std::move(body)};
}

TEST(StaticDataVersionLoader, OneRequestServesEarlyAndLateCallers) {
  FakeHttp http;
  StaticDataVersionLoader loader(http, "https://cdn.test");
  std::optional<std::string> first, second, late;
  Caller a = await(loader.load(), first);
  Caller b = await(loader.load(), second);

  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].method, "GET");
  EXPECT_EQ(http.sent[0].url, "https://cdn.test/api/versions.json");
  EXPECT_TRUE(http.sent[0].headers.empty());
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);

  http.reply(ok(R"(["15.22.1", "15.21.1", "15.20.1"])"));
  EXPECT_EQ(first, "15.22.1");
  EXPECT_EQ(second, "15.22.1");

  Caller c = await(loader.load(), late);
  EXPECT_EQ(late, "15.22.1");
  EXPECT_EQ(http.sent.size(), 1u);
}

TEST(StaticDataVersionLoader, DefaultsToTheBuildTimeCdn) {
  FakeHttp http;
  StaticDataVersionLoader loader(http);
  std::optional<std::string> version;
  Caller a = await(loader.load(), version);
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].url, std::string(cdnBaseUrl()) + "/api/versions.json");
}

// The loader hands the body to the rule whatever the status; the rule's own cases are in rules/.
TEST(StaticDataVersionLoader, AnErrorStatusIsReadLikeAnyAnswer) {
  FakeHttp http;
  StaticDataVersionLoader loader(http, "https://cdn.test");
  std::optional<std::string> version;
  Caller a = await(loader.load(), version);
  http.reply(HttpResponse{503, R"(["15.22.1"])"});
  EXPECT_EQ(version, "15.22.1");
}

TEST(StaticDataVersionLoader, FailureIsNotRetried) {
  FakeHttp http;
  StaticDataVersionLoader loader(http, "https://cdn.test");
  std::optional<std::string> first, later;
  Caller a = await(loader.load(), first);
  http.reply(std::nullopt);
  // With no answer at all the loader settles on 15.21.1. That result is kept like a real one, so
  // the later caller gets it without a second request.
  EXPECT_EQ(first, "15.21.1");

  Caller b = await(loader.load(), later);
  EXPECT_EQ(later, "15.21.1");
  EXPECT_EQ(http.sent.size(), 1u);
}

TEST(StaticDataVersionLoader, DroppedCallerIsNotResumed) {
  FakeHttp http;
  StaticDataVersionLoader loader(http, "https://cdn.test");
  std::optional<std::string> dropped, kept;
  { Caller gone = await(loader.load(), dropped); }
  // The dropped Caller has already destroyed its frame while the request was pending. The answer
  // must skip it, since resuming a destroyed coroutine is undefined, and still reach the one that
  // stays.
  Caller stays = await(loader.load(), kept);
  http.reply(ok(R"(["15.22.1"])"));
  EXPECT_FALSE(dropped);
  EXPECT_EQ(kept, "15.22.1");
}

// The answer arrives after the loader is gone, so what the waiter and the pending request need
// cannot live in the loader object alone.
TEST(StaticDataVersionLoader, WaitersOutliveTheLoader) {
  FakeHttp http;
  std::optional<std::string> version;
  std::optional<Caller> caller;
  {
    StaticDataVersionLoader loader(http, "https://cdn.test");
    caller.emplace(await(loader.load(), version));
  }
  http.reply(ok(R"(["15.22.1"])"));
  EXPECT_EQ(version, "15.22.1");
}

// The answer comes before send returns, so a loader that stored its waiting state after send would
// overwrite the result and leave the callers waiting.
TEST(StaticDataVersionLoader, AnswerDuringSendIsKept) {
  InstantHttp http;
  StaticDataVersionLoader loader(http, "https://cdn.test");
  std::optional<std::string> first, second;
  Caller a = await(loader.load(), first);
  Caller b = await(loader.load(), second);
  EXPECT_EQ(first, "15.23.1");
  EXPECT_EQ(second, "15.23.1");
  EXPECT_EQ(http.sent, 1);
}

} // namespace
} // namespace quillmere
