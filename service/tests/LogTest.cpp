#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "log/Log.h"
#include "log/LogRepeats.h"
#include "store/OpenStore.h"

namespace quillmere::service {
namespace {

TEST(Log, EachLineIsOneJsonObject) {
  struct Case {
    std::string text;
    std::string message; // as a reader of the line gets it back
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"quotes \" and \\ and\nnewlines", "quotes \" and \\ and\nnewlines"},
      {"bad UTF-8 \xff here", "bad UTF-8 \xef\xbf\xbd here"},
  };
  for (const Case& c : cases) {
    const std::string line = logRecord("2026-01-02T03:04:05.000Z", c.text, LogLevel::warning);
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.text;
    const auto record = nlohmann::json::parse(line);
    EXPECT_EQ(record["message"], c.message);
    EXPECT_EQ(record["level"], "warning");
    EXPECT_EQ(record["time"], "2026-01-02T03:04:05.000Z");
  }
}

TEST(Log, RepeatsAreLeftOutForAWhileThenCounted) {
  LogRepeats repeats(10000);
  EXPECT_EQ(repeats.admit("database unavailable", 0), "database unavailable");
  EXPECT_FALSE(repeats.admit("database unavailable", 100));
  EXPECT_FALSE(repeats.admit("database unavailable", 9999));
  EXPECT_EQ(repeats.admit("cannot take jobs", 9999), "cannot take jobs") << "another text";
  EXPECT_EQ(repeats.admit("database unavailable", 10000), "database unavailable (2 more like this left out)");
  EXPECT_FALSE(repeats.admit("database unavailable", 10001));
}

TEST(Log, TheKeyNeverReachesALine) {
  hideInLogs("RGAPI-secret");
  ::testing::internal::CaptureStderr();
  logLine("request to https://x/?api_key=RGAPI-secret failed, RGAPI-secret again");
  const std::string written = ::testing::internal::GetCapturedStderr();
  hideInLogs("");
  EXPECT_EQ(written.find("RGAPI-secret"), std::string::npos) << written;
  EXPECT_NE(written.find("[hidden]"), std::string::npos);
}

TEST(Log, DatabaseSettingsAreLoggedWithoutPasswords) {
  const std::pair<std::string, std::string> cases[] = {
      {"quillmere.db", "quillmere.db"},
      {"postgresql://quillmere:s3cret@db.example/quillmere", "postgresql://quillmere@db.example/quillmere"},
      {"postgres://db.example/q?password=s3cret&sslmode=require", "postgres://db.example/q"},
      {"postgresql:///quillmere?host=/run/postgresql", "postgresql:///quillmere"},
  };
  for (const auto& [setting, shown] : cases) EXPECT_EQ(describeStore(setting), shown) << setting;
}

} // namespace
} // namespace quillmere::service
