#include "src/win/WinHttpClient.h"

#include "tests/win/LoopbackServer.h"

#include <gtest/gtest.h>

namespace quillmere::win {
namespace {

using testing::LoopbackServer;

constexpr std::chrono::seconds kTimeout{10};

HttpRequest get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.headers = {{"Accept", "application/json"}};
  return request;
}

TEST(WinHttpClientTest, SendsTheMethodPathAndHeadersAndReadsStatusAndBody) {
  LoopbackServer server({LoopbackServer::answer("202 Accepted", R"({"jobId":"j1"})")});
  auto request = get(server.origin() + "/v1/players/euw1/Vorin/KR1?limit=20");
  request.method = "POST";
  const auto response = exchangeOverWinHttp(request, kTimeout);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 202);
  EXPECT_EQ(response->body, R"({"jobId":"j1"})");
  EXPECT_FALSE(response->bodyTooLarge);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& head = requests.front();
  EXPECT_EQ(head.rfind("POST /v1/players/euw1/Vorin/KR1?limit=20 HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("\r\nAccept: application/json\r\n"), std::string::npos) << head;
}

TEST(WinHttpClientTest, GivesErrorStatusesWithTheirBodies) {
  LoopbackServer server({LoopbackServer::answer("404 Not Found", R"({"code":"NOT_FOUND"})")});
  const auto response = exchangeOverWinHttp(get(server.origin() + "/v1/jobs/x"), kTimeout);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 404);
  EXPECT_EQ(response->body, R"({"code":"NOT_FOUND"})");
}

TEST(WinHttpClientTest, FollowsARedirectToTheFinalAnswer) {
  LoopbackServer server({LoopbackServer::answer("302 Found", "", "Location: /final\r\n"),
                         LoopbackServer::answer("200 OK", "done")});
  const auto response = exchangeOverWinHttp(get(server.origin() + "/first"), kTimeout);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "done");
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].rfind("GET /final ", 0), 0u);
}

TEST(WinHttpClientTest, DropsABodyLargerThanTheLimit) {
  LoopbackServer server({LoopbackServer::answer("200 OK", std::string(kMaxBodyBytes + 1, 'x'))});
  const auto response = exchangeOverWinHttp(get(server.origin() + "/big"), kTimeout);
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->bodyTooLarge);
  EXPECT_TRUE(response->body.empty());
}

TEST(WinHttpClientTest, GivesNoAnswerWhenNothingListensOrTheAddressIsNotHttp) {
  EXPECT_FALSE(exchangeOverWinHttp(
      get("http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort()) + "/"), kTimeout));
  EXPECT_FALSE(exchangeOverWinHttp(get("ftp://127.0.0.1/file"), kTimeout));
  EXPECT_FALSE(exchangeOverWinHttp(get("not a url"), kTimeout));
}

} // namespace
} // namespace quillmere::win
