/*
 * Feeds parsed JSON to the record readers and checks that they are lenient: a member that is
 * missing, null or of the wrong type reads as absent, or as an empty list, and does not spoil its
 * neighbours. The readers take a JSON value and return a plain record, so the tests need no
 * client, clock or shared state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Records.h"

namespace quillmere {
namespace {

using nlohmann::json;

TEST(Records, ReadsAProfileMemberByMember) {
  auto profile = readPlayerProfile(json::parse(R"({
    "puuid": "p1", "region": "euw1", "gameName": "Vorin", "tagLine": "KR1",
    "profileIconId": 29, "summonerLevel": 7.0, "lastFetched": "2026-12-13T10:00:00Z", "extra": [1],
    "ranks": [
      {"queueType": "RANKED_FLEX_SR", "tier": "GOLD", "rank": "I", "lp": 1, "wins": 2, "losses": 3},
      {"queueType": "RANKED_SOLO_5x5", "tier": "IRON", "rank": "IV", "lp": 0, "history": null},
      {"queueType": "RANKED_SOLO_5x5", "tier": "GOLD", "history": [{"tier": "GOLD", "rank": "II", "lp": 5, "recordedAt": "t"}]}
    ]})"));
  EXPECT_EQ(profile.gameName, "Vorin");
  EXPECT_EQ(profile.profileIconId, 29);
  // 7.0 has no fractional part and so counts as the integer 7; the 1.5 in the next test does not
  // and reads as absent.
  EXPECT_EQ(profile.summonerLevel, 7);
  ASSERT_EQ(profile.ranks.size(), 3u);
  const RankEntry* solo = findRank(profile, "RANKED_SOLO_5x5");
  ASSERT_NE(solo, nullptr);
  EXPECT_EQ(solo->tier, "IRON"); // the first entry of a queue wins
  // The null history of this entry reads as an empty list.
  EXPECT_TRUE(solo->history.empty());
  EXPECT_EQ(profile.ranks[2].history.at(0).lp, 5);
  EXPECT_EQ(findRank(profile, "CHERRY"), nullptr);
}

TEST(Records, WrongTypesAndNullsReadAsAbsent) {
  auto profile = readPlayerProfile(json::parse(R"({
    "puuid": 12, "gameName": null, "profileIconId": "29", "summonerLevel": 1.5,
    "ranks": {"not": "a list"}})"));
  EXPECT_FALSE(profile.puuid);
  EXPECT_FALSE(profile.gameName);
  EXPECT_FALSE(profile.profileIconId);
  EXPECT_FALSE(profile.summonerLevel);
  EXPECT_TRUE(profile.ranks.empty());

  // durationS may hold a fraction, so 1800.5 is kept here, while the summonerLevel of 1.5 above is
  // refused.
  auto match = readMatchSummary(
      json::parse(R"({"win": "yes", "durationS": 1800.5, "items": [3071, 0, null, "x", 1e300]})"));
  EXPECT_FALSE(match.win);
  EXPECT_EQ(match.durationS, 1800.5);
  ASSERT_EQ(match.items.size(), 5u); // every element keeps its slot
  EXPECT_EQ(match.items[0], 3071);
  EXPECT_EQ(match.items[1], 0);
  EXPECT_FALSE(match.items[2]);
  EXPECT_FALSE(match.items[3]);
  // 1e300 is a number but fits no integer type, so the slot is kept without a value.
  EXPECT_FALSE(match.items[4]);
}

TEST(Records, AnyJsonValueReadsWithoutThrowing) {
  for (const char* text : {"null", "[]", "\"x\"", "3", "true", "[null, 1, {\"matchId\": \"m\"}]"}) {
    json value = json::parse(text);
    EXPECT_NO_THROW({
      (void)readPlayerProfile(value);
      (void)readJobStatus(value);
      (void)readJobTicket(value);
      (void)readMatchList(value);
    }) << text;
  }
  // Elements that are not objects still produce a summary each, so null, 1 and the object give
  // three rows.
  EXPECT_EQ(readMatchList(json::parse("[null, 1, {\"matchId\": \"m\"}]")).size(), 3u);
  EXPECT_TRUE(readMatchList(json::parse("{}")).empty());
}

TEST(Records, JobRecords) {
  // A number of any kind is its shortest decimal text.
  const std::pair<const char*, const char*> ids[] = {
      {R"("j-1")", "j-1"},
      {"77", "77"},
      {"-3", "-3"},
      {"7.0", "7"},
      {"1.5", "1.5"},
      {"0.1", "0.1"},
      {"1e21", "1e+21"},
      {"123456789012345678", "123456789012345678"},
      {"18446744073709551615", "18446744073709551615"},
  };
  for (auto [id, text] : ids)
    EXPECT_EQ(readJobTicket(json::parse(std::string(R"({"jobId": )") + id + "}")).jobId, text) << id;
  // A boolean, null, a list and a missing member give no id; only strings and numbers do.
  for (const char* absent : {"true", "null", "[]", "{}"})
    EXPECT_FALSE(readJobTicket(json::parse(std::string(R"({"jobId": )") + absent + "}")).jobId) << absent;
  auto status = readJobStatus(json::parse(R"({"status": "failed", "error": ""})"));
  EXPECT_EQ(status.status, "failed");
  // An empty string is present, which differs from an error that is absent.
  EXPECT_EQ(status.error, "");
}

} // namespace
} // namespace quillmere
