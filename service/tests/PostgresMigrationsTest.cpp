#include <gtest/gtest.h>

#include <thread>

#include <pqxx/pqxx>

#include "model/Records.h"
#include "store/postgres/PostgresMigrations.h"
#include "store/postgres/PostgresStore.h"
#include "support/PostgresBackend.h"
#include "support/RegionlessPlayer.h"

namespace quillmere::service::postgres {
namespace {

class PostgresMigrations : public ::testing::Test {
protected:
  void SetUp() override {
    if (!database.available()) GTEST_SKIP() << "run under scripts/with-postgres";
  }
  testing::PostgresBackend database;
};

const Migration kFirst[] = {{1, "CREATE TABLE a (x INTEGER)"}};
const Migration kBoth[] = {kFirst[0], {2, "ALTER TABLE a ADD COLUMN y TEXT"}};

TEST_F(PostgresMigrations, ApplyOnlyTheStepsADatabaseLacks) {
  {
    pqxx::connection connection(database.uri());
    EXPECT_EQ(migrate(connection, kFirst), 1);
    EXPECT_EQ(migrate(connection, kFirst), 1) << "a second run changes nothing";
  }
  pqxx::connection connection(database.uri());
  EXPECT_EQ(migrate(connection, kBoth), 2);
  pqxx::work(connection).exec("INSERT INTO a (x, y) VALUES (1, 'one')");
  EXPECT_THROW((void)migrate(connection, kFirst), std::runtime_error) << "a newer schema is not touched";
}

TEST_F(PostgresMigrations, AFailedStepLeavesTheVersionUnchanged) {
  pqxx::connection connection(database.uri());
  const Migration broken[] = {kFirst[0], {2, "CREATE TABLE a (x INTEGER)"}};
  EXPECT_THROW((void)migrate(connection, broken), pqxx::sql_error);
  EXPECT_EQ(migrate(connection, std::span(broken, 1)), 1);
}

TEST_F(PostgresMigrations, InstancesStartingTogetherApplyEachStepOnce) {
  // Without the lock, the second CREATE TABLE of a step would fail.
  std::vector<std::jthread> instances;
  std::atomic<int> failures = 0;
  for (int i = 0; i < 4; ++i) {
    instances.emplace_back([&] {
      try {
        pqxx::connection connection(database.uri());
        (void)migrate(connection);
      } catch (const std::exception&) {
        ++failures;
      }
    });
  }
  instances.clear();
  EXPECT_EQ(failures, 0);
  pqxx::connection connection(database.uri());
  EXPECT_EQ(pqxx::work(connection).exec1("SELECT count(*) FROM schema_migrations")[0].as<int>(),
            static_cast<int>(postgresMigrations().size()));
}

// A schema-3 database with many players: the upgrade is not cut short by
// the bound on one request, and re-keys every player.
TEST_F(PostgresMigrations, ALargeDatabaseUpgradesUnderAShortRequestBound) {
  {
    pqxx::connection connection(database.uri());
    ASSERT_EQ(migrate(connection, postgresMigrations().first(3)), 3);
    pqxx::work transaction(connection);
    transaction.exec(
        "INSERT INTO players SELECT 'p-' || i, 'euw1', 'ＶＯＲＩＮ' || i, 'EUW', 'old', 1, 1, 0 FROM "
        "generate_series(1, 100000) AS i");
    transaction.commit();
  }
  PostgresStore store(database.uri(), 2, ConnectionLimits{.timeoutMs = 1000}, TimeSource::caller);
  pqxx::connection connection(database.uri());
  EXPECT_EQ(pqxx::work(connection)
                .exec1("SELECT riot_key FROM players WHERE puuid = 'p-77777'")[0]
                .as<std::string>(),
            riotIdKey({"ＶＯＲＩＮ77777", "EUW"}));
  EXPECT_EQ(pqxx::work(connection).exec1("SELECT count(*) FROM players WHERE riot_key = 'old'")[0].as<int>(),
            0);
  const auto found = store.findPlayer("euw1", {"vorin5", "euw"});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->puuid, "p-5");
}

// Players were keyed by puuid alone: what they hold becomes their region's.
TEST_F(PostgresMigrations, PlayersStoredBeforeRegionsKeepEverythingInTheirRegion) {
  {
    pqxx::connection connection(database.uri());
    ASSERT_EQ(migrate(connection, postgresMigrations().first(testing::kRegionlessSchema)),
              testing::kRegionlessSchema);
    pqxx::work transaction(connection);
    transaction.exec(testing::kRegionlessPlayerRows);
    transaction.commit();
  }
  PostgresStore store(database.uri(), 2, ConnectionLimits{}, TimeSource::caller);
  testing::expectRegionlessPlayerKept(store);
}

} // namespace
} // namespace quillmere::service::postgres
