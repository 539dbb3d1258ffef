#include <gtest/gtest.h>

#include "store/sqlite/SqliteDatabase.h"
#include "store/sqlite/SqliteMigrations.h"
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

} // namespace
} // namespace quillmere::service::sqlite
