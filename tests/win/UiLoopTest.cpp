#include "src/win/UiLoop.h"

#include "src/win/WinHttpClient.h"
#include "src/win/WinTimers.h"
#include "tests/win/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quillmere::win {
namespace {

// Runs the thread's messages until `done` holds or the time is up.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

class UiLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    try {
      loop_.emplace();
    } catch (const std::runtime_error& error) {
      GTEST_SKIP() << "this system gives no message window: " << error.what();
    }
  }
  std::optional<UiLoop> loop_;
};

TEST_F(UiLoopTest, RunsPostedTasksInOrderOnItsOwnThread) {
  std::vector<int> ran;
  const auto loopThread = std::this_thread::get_id();
  bool onLoopThread = true;
  loop_->post([&] { ran.push_back(1); });
  std::thread([&, mailbox = loop_->mailbox()] {
    mailbox->post([&] {
      onLoopThread = std::this_thread::get_id() == loopThread;
      ran.push_back(2);
    });
  }).join();
  EXPECT_TRUE(ran.empty()); // nothing runs before the loop turns
  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(onLoopThread);
}

TEST_F(UiLoopTest, FiresATimerOnceAndAStoppedTimerNever) {
  WinTimers timers(*loop_);
  int fired = 0;
  int stoppedFired = 0;
  const auto timer = timers.start(20, [&] { ++fired; });
  timers.start(10, [&] { ++stoppedFired; }).reset(); // destroying a timer stops it
  ASSERT_TRUE(pumpUntil([&] { return fired > 0; }));
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(stoppedFired, 0);
}

TEST_F(UiLoopTest, DropsWhatIsPostedAfterTheLoopHasGone) {
  const auto mailbox = loop_->mailbox();
  bool ran = false;
  loop_->post([&] { ran = true; });
  loop_.reset();
  mailbox->post([&] { ran = true; });
  pumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(ran);
}

TEST_F(UiLoopTest, DeliversAnHttpAnswerOnTheLoop) {
  testing::LoopbackServer server({testing::LoopbackServer::answer("200 OK", "[]")});
  WinHttpClient client(*loop_);
  std::optional<std::optional<HttpResponse>> delivered;
  client.send({"GET", server.origin() + "/v1/players/p/matches?limit=20", {}},
              [&](std::optional<HttpResponse> response) { delivered = std::move(response); });
  ASSERT_TRUE(pumpUntil([&] { return delivered.has_value(); }));
  ASSERT_TRUE(*delivered);
  EXPECT_EQ((*delivered)->status, 200);
  EXPECT_EQ((*delivered)->body, "[]");
}

} // namespace
} // namespace quillmere::win
