#include <gtest/gtest.h>

#include "store/sqlite/SqliteDatabase.h"
#include "store/sqlite/SqliteMigrations.h"
#include "store/sqlite/SqliteStore.h"
#include "support/RegionlessPlayer.h"
#include "support/TempDir.h"

namespace quillmere::service::sqlite {
namespace {

TEST(SqliteMigrations, ApplyOnlyTheStepsADatabaseLacks) {
  testing::TempDir dir;
  const std::string path = (dir.path / "m.db").string();
  const Migration first[] = {{1, "CREATE TABLE a (x INTEGER)"}};
  const Migration both[] = {first[0], {2, "ALTER TABLE a ADD COLUMN y TEXT"}};
  {
    Database db(path);
    EXPECT_EQ(migrate(db, first), 1);
    EXPECT_EQ(migrate(db, first), 1) << "a second run changes nothing";
  }
  Database db(path);
  EXPECT_EQ(migrate(db, both), 2);
  db.prepare("INSERT INTO a (x, y) VALUES (1, 'one')").run();
  EXPECT_THROW(migrate(db, first), std::runtime_error) << "a newer schema is not touched";
}

TEST(SqliteMigrations, AFailedStepLeavesTheVersionUnchanged) {
  Database db(":memory:");
  const Migration broken[] = {{1, "CREATE TABLE a (x INTEGER)"}, {2, "CREATE TABLE a (x INTEGER)"}};
  EXPECT_THROW(migrate(db, broken), std::logic_error);
  EXPECT_EQ(migrate(db, std::span(broken, 1)), 1);
}

// Lines stored before the detail's members were kept read back without them.
TEST(SqliteMigrations, LinesStoredBeforeTheDetailKeepTheirMembersAbsent) {
  testing::TempDir dir;
  const std::string path = (dir.path / "old.db").string();
  {
    Database db(path);
    ASSERT_EQ(migrate(db, sqliteMigrations().first(2)), 2);
    db.exec("INSERT INTO matches VALUES ('EUW1_1', 0)");
    db.exec("INSERT INTO match_players VALUES ('EUW1_1', 'p-1', 'Ahri', 1, 7, 2, 9, 201, 1834.0, 420, 1000, "
            "'3071,0,0,0,0,0,3340')");
  }
  SqliteStore store(path);
  const auto lines = store.matchLines("EUW1_1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kills, 7);
  EXPECT_FALSE(lines[0].teamId || lines[0].gameName || lines[0].tagLine || lines[0].damageToChampions ||
               lines[0].goldEarned);
}

TEST(SqliteMigrations, CallsCountedBeforeTheNumberedLogStillCount) {
  testing::TempDir dir;
  const std::string path = (dir.path / "old.db").string();
  {
    Database db(path);
    ASSERT_EQ(migrate(db, sqliteMigrations().first(7)), 7);
    db.exec("INSERT INTO riot_calls VALUES ('euw1', 1200), ('euw1', 1000), ('kr', 1100)");
  }
  SqliteStore store(path);
  const std::vector<BudgetBucket> euw1{{"euw1", {{2, 1}}}};
  const auto full = store.takeRiotBudget(euw1, 1300);
  EXPECT_FALSE(full.granted);
  EXPECT_EQ(full.retryAt, 1000 + 1000 + kWindowMarginMs) << "the older call leaves first";
  const auto next = store.takeRiotBudget(euw1, full.retryAt);
  ASSERT_TRUE(next.granted);
  EXPECT_EQ(next.call.numbers, std::vector<std::int64_t>{3});
}

// Players were keyed by puuid alone: what they hold becomes their region's.
TEST(SqliteMigrations, PlayersStoredBeforeRegionsKeepEverythingInTheirRegion) {
  testing::TempDir dir;
  const std::string path = (dir.path / "old.db").string();
  {
    Database db(path);
    ASSERT_EQ(migrate(db, sqliteMigrations().first(testing::kRegionlessSchema)), testing::kRegionlessSchema);
    db.exec(testing::kRegionlessPlayerRows);
  }
  SqliteStore store(path);
  testing::expectRegionlessPlayerKept(store);
}

} // namespace
} // namespace quillmere::service::sqlite
