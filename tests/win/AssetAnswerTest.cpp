#include "src/win/AssetAnswer.h"

#include <gtest/gtest.h>

namespace quillmere::win {
namespace {

AssetResponse answer(std::vector<std::pair<std::string, std::string>> headers) {
  AssetResponse response;
  response.contentType = "text/html";
  response.headers = std::move(headers);
  return response;
}

TEST(AssetAnswerTest, GivesContentTypeTheHandlersHeadersThenThePolicy) {
  const auto block =
      headerBlock(answer({{"Access-Control-Allow-Origin", "quillmere://app"}}), "default-src 'self'");
  EXPECT_EQ(block, "Content-Type: text/html\r\n"
                   "Access-Control-Allow-Origin: quillmere://app\r\n"
                   "Content-Security-Policy: default-src 'self'");
}

TEST(AssetAnswerTest, LeavesOutAnEmptyPolicyAndAnyHeaderWithALineBreak) {
  const auto block =
      headerBlock(answer({{"X-A", "one\r\nSet-Cookie: evil"}, {"X-B\n", "two"}, {"X-C", "three"}}), "");
  EXPECT_EQ(block, "Content-Type: text/html\r\nX-C: three");
}

TEST(AssetAnswerTest, NamesTheReasonOfEveryStatusTheHandlerGives) {
  EXPECT_EQ(reasonPhrase(200), "OK");
  EXPECT_EQ(reasonPhrase(500), "Internal Server Error");
  EXPECT_EQ(reasonPhrase(299), "");
}

} // namespace
} // namespace quillmere::win
