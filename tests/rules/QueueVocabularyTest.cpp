/*
 * Pins how queue ids, queue types and rank records become display texts, style keys and one
 * comparable score. Rank data arrives as a RankEntry or an LpPoint, and standingOf turns either
 * into the Standing that tierDisplay and lpScore read. The matching is exact and case-sensitive,
 * and unknown input gets a default instead of an error.
 */
#include "rules/QueueVocabulary.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(QueueName, KnownIdsAndEverythingElse) {
  const std::pair<std::optional<std::int64_t>, const char*> cases[] = {
      {400, "Normal Draft"}, {420, "Ranked Solo/Duo"}, {430, "Normal Blind"}, {440, "Ranked Flex"},
      {450, "ARAM"},         {490, "Quickplay"},       {1700, "Arena"},       {1900, "URF"},
      {0, "Other"},          {900, "Other"},           {-420, "Other"},       {std::nullopt, "Other"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(queueName(id), text) << id.value_or(-1);
}

// Flex is the answer for whatever is not exactly the solo type, including an empty or unrelated
// type.
TEST(RankedQueueLabel, OnlyTheExactSoloTypeIsSoloDuo) {
  EXPECT_EQ(rankedQueueLabel("RANKED_SOLO_5x5"), "Solo/Duo");
  EXPECT_EQ(rankedQueueLabel(kSoloQueue), "Solo/Duo");
  EXPECT_EQ(rankedQueueLabel("RANKED_FLEX_SR"), "Flex");
  EXPECT_EQ(rankedQueueLabel("ranked_solo_5x5"), "Flex");
  EXPECT_EQ(rankedQueueLabel(""), "Flex");
  EXPECT_EQ(rankedQueueLabel("RANKED_TFT"), "Flex");
}

// For the upper-case apex tiers the division is dropped although the record carries one. Other
// tiers, even unknown ones, keep it and are shown with only the first letter capitalised.
TEST(TierDisplay, ApexTiersShowNoDivision) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"GOLD", "IV", "Gold IV"},         {"EMERALD", "I", "Emerald I"},
      {"MASTER", "I", "Master"},         {"GRANDMASTER", "I", "Grandmaster"},
      {"CHALLENGER", "I", "Challenger"}, {"Master", "I", "Master I"}, // apex test is case-sensitive
      {"MYTHIC", "II", "Mythic II"},
  };
  for (const auto& [tier, division, text] : cases) EXPECT_EQ(tierDisplay(Standing{tier, division, 0}), text);
}

TEST(LpScore, WorkedScores) {
  const std::tuple<const char*, const char*, std::int64_t, std::int64_t> cases[] = {
      {"IRON", "IV", 0, 0},
      {"SILVER", "III", 40, 940},
      {"GOLD", "II", 75, 1475},
      {"DIAMOND", "I", 99, 2799},
      {"MASTER", "I", 0, 2800},
      {"GRANDMASTER", "I", 350, 3150},
      {"CHALLENGER", "I", 1200, 4000},
      {"MASTER", "", 350, 3150}, // all apex tiers share the base
      {"UNKNOWN", "IV", 10, 10},
      {"gold", "I", 10, 310}, // lower case is not a tier
      {"GOLD", "V", 20, 1220},
      {"GOLD", "IV", 150, 1350}, // LP is not capped
      {"GOLD", "IV", -20, 1180},
  };
  for (const auto& [tier, division, lp, score] : cases)
    EXPECT_EQ(lpScore(Standing{tier, division, lp}), score) << tier << " " << division << " " << lp;
}

// One continuous scale lets plain subtraction give the change: 1310 - 1290 is 20 across a
// division, and 2775 - 2800 is -25 across a tier.
TEST(LpScore, ChangesFollowTheNetLpAcrossTierBorders) {
  EXPECT_EQ(lpScore({"GOLD", "III", 10}) - lpScore({"GOLD", "IV", 90}), 20);
  EXPECT_EQ(lpScore({"DIAMOND", "I", 75}) - lpScore({"MASTER", "I", 0}), -25);
}

TEST(StandingOf, ReadsEitherRecordWithDefaults) {
  RankEntry entry;
  entry.tier = "GOLD";
  entry.rank = "II";
  entry.lp = 75;
  const Standing fromEntry = standingOf(entry);
  EXPECT_EQ(fromEntry.tier, "GOLD");
  EXPECT_EQ(fromEntry.division, "II");
  EXPECT_EQ(fromEntry.lp, 75);

  // Only the tier is set, so the division falls back to empty and LP to 0, leaving the bare Silver
  // base of 800.
  LpPoint point;
  point.tier = "SILVER";
  const Standing fromPoint = standingOf(point);
  EXPECT_EQ(fromPoint.tier, "SILVER");
  EXPECT_EQ(fromPoint.division, "");
  EXPECT_EQ(fromPoint.lp, 0);
  EXPECT_EQ(lpScore(fromPoint), 800);
}

// A null entry, an entry with no tier set and one with an empty tier all share the unranked key.
TEST(TierKey, LowerCasedTierOrUnranked) {
  RankEntry entry;
  EXPECT_EQ(tierKey(nullptr), "unranked");
  EXPECT_EQ(tierKey(&entry), "unranked");
  entry.tier = "";
  EXPECT_EQ(tierKey(&entry), "unranked");
  entry.tier = "GRANDMASTER";
  EXPECT_EQ(tierKey(&entry), "grandmaster");
}

TEST(TierKey, ProfileWithoutRankedQueuesIsUnrankedInBoth) {
  PlayerProfile profile;
  EXPECT_EQ(tierKey(findRank(profile, kSoloQueue)), "unranked");
  // A ranked tier in another queue must not leak into solo or flex; if findRank ignored the queue
  // type, the key would be gold.
  RankEntry other;
  other.queueType = "RANKED_TFT";
  other.tier = "GOLD";
  profile.ranks.push_back(other);
  EXPECT_EQ(tierKey(findRank(profile, kSoloQueue)), "unranked");
  EXPECT_EQ(tierKey(findRank(profile, kFlexQueue)), "unranked");
}

} // namespace
} // namespace quillmere
