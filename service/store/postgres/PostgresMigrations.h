#pragma once

#include <span>

#include <pqxx/connection>

#include "store/Migration.h"

namespace quillmere::service::postgres {

// The same versions as the SQLite backend's, in PostgreSQL's dialect.
[[nodiscard]] std::span<const Migration> postgresMigrations();

// Brings the schema up to the newest version, each step in its own
// transaction under an advisory lock, so instances starting together apply
// each step once; yields the version the database is at afterwards.
int migrate(pqxx::connection& connection, std::span<const Migration> migrations = postgresMigrations());

} // namespace quillmere::service::postgres
