#include <gtest/gtest.h>

#include <thread>

#include <pqxx/pqxx>

#include "store/postgres/PostgresMigrations.h"
#include "support/PostgresBackend.h"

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

} // namespace
} // namespace quillmere::service::postgres
