#pragma once

#include <span>

#include "store/Migration.h"

namespace quillmere::service::sqlite {

class Database;

[[nodiscard]] std::span<const Migration> sqliteMigrations();

// Brings the schema up to the newest version, each step in its own
// transaction; yields the version the database is at afterwards.
int migrate(Database& db, std::span<const Migration> migrations = sqliteMigrations());

} // namespace quillmere::service::sqlite
