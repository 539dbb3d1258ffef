#pragma once
// A player as the schema before regions stored them, keyed by puuid alone,
// and what a store migrated past it must still show: both backends' upgrade
// tests start from these rows.

#include <gtest/gtest.h>

#include "store/Store.h"

namespace quillmere::service::testing {

inline constexpr int kRegionlessSchema = 10;

// Plain SQL both dialects read: Vorin on euw1, with a refresh still queued.
inline constexpr const char* kRegionlessPlayerRows = R"sql(
INSERT INTO players (puuid, region, game_name, tag_line, riot_key, profile_icon_id, summoner_level,
  last_fetched_ms, read_at_ms) VALUES ('p-vorin', 'euw1', 'Vorin', 'EUW', 'vorin#euw', 4568, 312, 5000, 4900);
INSERT INTO standings (puuid, position, queue_type, tier, division, lp, wins, losses) VALUES
  ('p-vorin', 0, 'RANKED_SOLO_5x5', 'GOLD', 'II', 50, 10, 8),
  ('p-vorin', 1, 'RANKED_FLEX_SR', 'SILVER', 'I', 12, 3, 4);
INSERT INTO lp_history (puuid, queue_type, tier, division, lp, recorded_at_ms) VALUES
  ('p-vorin', 'RANKED_SOLO_5x5', 'GOLD', 'III', 90, 1000),
  ('p-vorin', 'RANKED_SOLO_5x5', 'GOLD', 'II', 50, 4900),
  ('p-vorin', 'RANKED_FLEX_SR', 'SILVER', 'I', 12, 4900);
INSERT INTO jobs (kind, region, game_name, tag_line, puuid, dedupe_key, status, created_at_ms, updated_at_ms)
  VALUES ('refresh', 'euw1', '', '', 'p-vorin', 'refresh:p-vorin', 'queued', 6000, 6000);
)sql";

// Everything stored is euw1's, and a fetch on another server leaves it be.
inline void expectRegionlessPlayerKept(Store& store) {
  const auto solo = [](std::string tier, std::string rank, std::int64_t lp) {
    return Standing{std::string(kSoloQueue), std::move(tier), std::move(rank), lp, 10, 8};
  };
  const auto expectEuw1 = [&] {
    const auto player = store.findPlayer("euw1", {"VORIN", "euw"});
    ASSERT_TRUE(player);
    EXPECT_EQ(player->puuid, "p-vorin");
    EXPECT_EQ(player->region, "euw1");
    EXPECT_EQ(player->riotId.gameName, "Vorin");
    EXPECT_EQ(player->profileIconId, 4568);
    EXPECT_EQ(player->summonerLevel, 312);
    EXPECT_EQ(player->lastFetched, 5000);
    ASSERT_EQ(player->ranks.size(), 2u);
    EXPECT_EQ(player->ranks[0].standing, solo("GOLD", "II", 50));
    EXPECT_EQ(player->ranks[0].history,
              (std::vector<LpSample>{{"GOLD", "III", 90, 1000}, {"GOLD", "II", 50, 4900}}));
    EXPECT_EQ(player->ranks[1].standing, (Standing{std::string(kFlexQueue), "SILVER", "I", 12, 3, 4}));
    EXPECT_EQ(player->ranks[1].history, (std::vector<LpSample>{{"SILVER", "I", 12, 4900}}));
  };
  expectEuw1();
  EXPECT_FALSE(store.findPlayer("eun1", {"Vorin", "EUW"}));
  EXPECT_EQ(store.playerRegion("p-vorin"), "euw1");
  EXPECT_FALSE(store.enqueueJob(JobRequest::refresh("euw1", "p-vorin"), 7000).created)
      << "the queued refresh is still the player's";

  auto older = PlayerSnapshot{"p-vorin", "euw1", {"Vorin", "EUW"}, 1, 1, {solo("IRON", "IV", 0)}};
  older.readAt = 4000;
  store.savePlayer(older, 8000);
  store.savePlayer({"p-vorin", "eun1", {"Vorin", "EUW"}, 29, 57, {solo("IRON", "III", 3)}}, 9000);
  expectEuw1();
  const auto east = store.findPlayer("eun1", {"Vorin", "EUW"});
  ASSERT_TRUE(east);
  EXPECT_EQ(east->ranks.at(0).history, (std::vector<LpSample>{{"IRON", "III", 3, 9000}}));
}

} // namespace quillmere::service::testing
