// The screen may go away while its flows wait for the network or a pause: the
// window closes at any time. Nothing may then run for the screen, or for the
// client and version loader it used, when the answers and timers come later.
#include <gtest/gtest.h>

#include <optional>

#include "core/MainScreen.h"
#include "core/StaticDataVersionLoader.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/ManualTime.h"

namespace quillmere {
namespace {

using testing::FakeHttpClient;
using testing::ManualTime;

constexpr const char* kProfile =
    R"({"puuid":"p1","region":"euw1","gameName":"Vorin","tagLine":"KR1","ranks":[]})";
constexpr const char* kRunning = R"({"status":"running"})";

TEST(MainScreenLifetime, FlowsInFlightEndWithTheScreen) {
  // The platform outlives the screen, as libsoup and the main loop do in the app.
  FakeHttpClient http;
  FakeHttpClient cdn;
  ManualTime time;
  std::optional<StatsClient> client(std::in_place, http, time, time, "https://stats.test");
  std::optional<StaticDataVersionLoader> versions(std::in_place, cdn, "https://cdn.test");
  int effectsAfterDestruction = 0;
  bool destroyed = false;
  std::optional<MainScreen> screen(
      std::in_place, *client, *versions,
      MainScreen::Effects{[&] { effectsAfterDestruction += destroyed; },
                          [&](std::string_view) { effectsAfterDestruction += destroyed; }});

  screen->pageReady(std::nullopt); // the version request stays unanswered
  screen->search("euw1", "Vorin", "KR1");
  http.answer(200, kProfile);
  http.answer(200, "[]");

  screen->refresh();                   // an update asks for a job...
  screen->submit("Other#EUW", "euw1"); // ...and a newer search begins meanwhile
  http.answer(202, R"({"jobId":"r1"})");
  http.answer(202, R"({"jobId":"s1"})");
  http.answer(200, kRunning); // the update pauses between polls of its job
  ASSERT_TRUE(time.hasTimers());
  ASSERT_EQ(http.next().url, "https://stats.test/v1/jobs/s1"); // the search's first poll is in flight
  ASSERT_TRUE(cdn.hasPending());
  const std::size_t sentBefore = http.sent.size();

  destroyed = true;
  screen.reset();
  client.reset();
  versions.reset();
  EXPECT_FALSE(time.hasTimers()) << "a pause of a dead screen is still scheduled";

  // Every pending answer comes in as if the flows were alive and going on.
  cdn.answer(200, R"(["15.24.1"])");
  while (http.hasPending() || time.hasTimers()) {
    if (http.hasPending())
      http.answer(200, R"({"status":"done"})");
    else
      time.fireNext();
  }
  EXPECT_EQ(http.sent.size(), sentBefore) << "a flow of a dead screen sent a request";
  EXPECT_EQ(effectsAfterDestruction, 0);
}

} // namespace
} // namespace quillmere
