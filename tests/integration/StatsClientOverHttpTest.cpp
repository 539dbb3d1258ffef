#include <gtest/gtest.h>

#include <gio/gio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "core/MainScreen.h"
#include "core/StaticDataVersionLoader.h"
#include "core/StatsClient.h"
#include "src/platform/GLibTimers.h"
#include "src/platform/SoupHttpClient.h"
#include "src/platform/UrgentIdle.h"
#include "tests/integration/StandInProcess.h"
#include "tests/support/RunTask.h"

namespace quillmere {
namespace {

using testing::closedOrigin;
using testing::failureAs;
using testing::run;
using testing::StandIn;

class OverHttp : public ::testing::Test {
protected:
  static void SetUpTestSuite() { service = std::make_unique<StandIn>(); }
  static void TearDownTestSuite() { service.reset(); }

  template <typename T> void waitFor(const testing::Outcome<T>& outcome) {
    ASSERT_TRUE(testing::runLoopUntil([&] { return outcome.done; })) << "no outcome within 20 s";
  }

  static inline std::unique_ptr<StandIn> service;
  SoupHttpClient http;
  GLibTimers timers;
  GLibClock clock;
  StatsClient client{http, timers, clock, service->origin};
};

TEST_F(OverHttp, FindsAPlayerAndTheirMatches) {
  auto profile = run(client.fetchPlayer("euw1", "instant", "EUW", [] {}, {}));
  waitFor(*profile);
  ASSERT_TRUE(profile->value);
  EXPECT_EQ(profile->value->gameName, "instant");
  auto matches = run(client.getMatches(profile->value->puuid.value_or("")));
  waitFor(*matches);
  ASSERT_TRUE(matches->value);
  EXPECT_EQ(matches->value->size(), 20u);
}

TEST_F(OverHttp, AnUpdateIsAJobThatEnds) {
  auto profile = run(client.fetchPlayer("euw1", "instant", "UPD", [] {}, {}));
  waitFor(*profile);
  ASSERT_TRUE(profile->value);
  auto job = run(client.requestRefresh(profile->value->puuid.value_or("")));
  waitFor(*job);
  ASSERT_TRUE(job->value);
  auto wait = run(client.waitForJob(*job->value));
  waitFor(*wait);
  EXPECT_FALSE(wait->error);
}

TEST_F(OverHttp, WaitsForTheFirstLookupsJob) {
  int queued = 0;
  auto profile = run(client.fetchPlayer("kr", "Zoë Ünder", "KR 1", [&] { ++queued; }, {}));
  waitFor(*profile);
  ASSERT_TRUE(profile->value) << "the queued lookup did not end in a profile";
  EXPECT_EQ(profile->value->gameName, "Zoë Ünder");
  EXPECT_EQ(profile->value->tagLine, "KR 1");
  EXPECT_EQ(queued, 1);
}

TEST_F(OverHttp, ServiceErrorsArriveWithTheirCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"notfound", "PLAYER_NOT_FOUND"},
      {"htmlerror", "HTTP_502"},
      {"codeonly", "SERVICE_DOWN"},
      {"messageonly", "HTTP_503"},
  };
  for (auto [name, code] : cases) {
    auto lookup = run(client.lookupPlayer("euw1", name, "EUW"));
    waitFor(*lookup);
    auto error = failureAs<ServiceError>(*lookup);
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code(), code) << name;
  }
}

TEST_F(OverHttp, AClosedPortIsNoAnswer) {
  StatsClient offline{http, timers, clock, closedOrigin()};
  auto lookup = run(offline.lookupPlayer("euw1", "instant", "EUW"));
  waitFor(*lookup);
  auto error = failureAs<ServiceError>(*lookup);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "NETWORK");
  EXPECT_EQ(error->status(), 0);
}

TEST_F(OverHttp, StaticDataVersionComesFromTheCdnOrFallsBack) {
  StaticDataVersionLoader versions{http, service->origin};
  auto version = run(versions.load());
  waitFor(*version);
  EXPECT_EQ(version->value, std::optional<std::string>("15.24.1")) << "the newest, first in the CDN's list";

  StaticDataVersionLoader offline{http, closedOrigin()};
  auto fallback = run(offline.load());
  waitFor(*fallback);
  EXPECT_EQ(fallback->value, "15.21.1");
}

// The app draws the screen from an UrgentIdle. In the app the loop always has
// default-priority work (the web view's messages, sockets), played here by a
// source that is ready on every turn; no state may be replaced before it was
// drawn.
TEST_F(OverHttp, EveryLoadingStateIsDrawnWhileTheLoopIsBusy) {
  StaticDataVersionLoader versions{http, service->origin};
  std::vector<std::string> drawn;
  const MainScreen* shown = nullptr;
  UrgentIdle draw([&] {
    const auto* loading = std::get_if<Loading>(&shown->state().lookup);
    drawn.push_back(loading ? loading->message : "not loading");
  });
  MainScreen screen{client, versions, {[&] { draw.schedule(); }, {}}};
  shown = &screen;
  const guint busy = g_idle_add_full(
      G_PRIORITY_DEFAULT, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);

  screen.search("euw1", "Drawn", "EUW"); // new to the service, so its first lookup is queued
  const gint64 giveUp = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!std::holds_alternative<Loaded>(screen.state().lookup) && g_get_monotonic_time() < giveUp)
    g_main_context_iteration(nullptr, TRUE);
  g_main_context_iteration(nullptr, FALSE); // the last drawing
  g_source_remove(busy);
  EXPECT_EQ(drawn, (std::vector<std::string>{std::string(kSearchingText), std::string(kWaitingText),
                                             "not loading"}));
}

} // namespace
} // namespace quillmere

namespace quillmere {
namespace {

// A loopback server that answers each connection with fixed bytes, then
// closes it, or holds it open without a word when there are none.
class CannedServer {
public:
  explicit CannedServer(std::string reply) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v1/x";
    thread_ = std::thread([this] { serve(); });
  }
  ~CannedServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string url;

private:
  void serve() {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    const timeval limit{10, 0}; // a client that stalls cannot hang the suite
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t sent = 0; sent < reply_.size();) {
      const ssize_t n = send(connection, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (reply_.empty()) { // say nothing until the client gives up
      while (read(connection, buffer, sizeof buffer) > 0) {
      }
    }
    close(connection);
  }

  std::string reply_;
  int listener_ = -1;
  std::thread thread_;
};

std::string chunked(std::size_t chunks, std::size_t chunkBytes) {
  std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", chunkBytes);
  for (std::size_t i = 0; i < chunks; ++i) reply += size + std::string(chunkBytes, ' ') + "\r\n";
  reply += "0\r\n\r\n";
  return reply;
}

struct Exchange {
  bool done = false;
  std::optional<HttpResponse> response;
};

Exchange exchangeWith(HttpClient& http, const std::string& url) {
  Exchange exchange;
  http.send(HttpRequest{"GET", url, {}}, [&](std::optional<HttpResponse> response) {
    exchange.response = std::move(response);
    exchange.done = true;
  });
  const gint64 giveUp = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
  while (!exchange.done && g_get_monotonic_time() < giveUp) g_main_context_iteration(nullptr, TRUE);
  return exchange;
}

TEST(SoupHttpClient, ReadsBodiesWholeAndBoundedOrNotAtAll) {
  const std::string bigDeclared =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n\r\n{";
  struct Case {
    const char* name;
    std::string reply;
    bool answered;
    bool tooLarge;
    std::size_t bodyBytes;
  };
  const Case cases[] = {
      {"whole chunked body", chunked(3, 10), true, false, 30},
      {"body at the bound", chunked(kMaxBodyBytes / 4096, 4096), true, false, kMaxBodyBytes},
      {"body over the bound", chunked(kMaxBodyBytes / 4096 + 1, 4096), true, true, 0},
      {"length over the bound", bigDeclared, true, true, 0},
      {"connection lost mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"cut", false, false, 0},
  };
  SoupHttpClient http;
  for (const Case& c : cases) {
    CannedServer server(c.reply);
    const Exchange exchange = exchangeWith(http, server.url);
    ASSERT_TRUE(exchange.done) << c.name;
    ASSERT_EQ(exchange.response.has_value(), c.answered) << c.name;
    if (!c.answered) continue;
    EXPECT_EQ(exchange.response->status, 200) << c.name;
    EXPECT_EQ(exchange.response->bodyTooLarge, c.tooLarge) << c.name;
    EXPECT_EQ(exchange.response->body.size(), c.bodyBytes) << c.name;
  }
}

// A limit of one second: the canned server would hang up by itself only after ten.
TEST(SoupHttpClient, AnAnswerThatNeverComesIsNoAnswerAfterTheTimeLimit) {
  SoupHttpClient http(1);
  CannedServer silent("");
  const gint64 sentAt = g_get_monotonic_time();
  const Exchange exchange = exchangeWith(http, silent.url);
  ASSERT_TRUE(exchange.done);
  EXPECT_FALSE(exchange.response);
  EXPECT_LT(g_get_monotonic_time() - sentAt, 6 * G_USEC_PER_SEC);
}

} // namespace
} // namespace quillmere
