/*
 * Turns SQLite's error codes into exceptions and frees its handles by ownership. A Database holds
 * the connection and prepares Statements, which bind, step and read columns; a Transaction
 * brackets writes on it. Errors are sorted by check and fail into StoreUnavailable and
 * logic_error. Statements and transactions point at the connection without owning it, so they must
 * end before the Database does.
 */
#include "store/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "store/Store.h"

namespace quillmere::service::sqlite {
namespace {

// Faults of the database or its file are the store being unavailable; any
// other error is a fault of this program's SQL.
[[noreturn]] void fail(sqlite3* db, int code) {
  const std::string message = std::string("sqlite: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff
  // is 10, SQLITE_IOERR.
  switch (code & 0xff) {
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
  case SQLITE_IOERR:
  case SQLITE_FULL:
  case SQLITE_CANTOPEN:
  case SQLITE_CORRUPT:
  case SQLITE_READONLY:
  case SQLITE_NOTADB:
  case SQLITE_NOMEM:
    throw StoreUnavailable(message);
  default:
    throw std::logic_error(message);
  }
}

void check(sqlite3* db, int code) {
  if (code != SQLITE_OK) fail(db, code);
}

} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  check(db, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr));
  statement_.reset(raw);
}

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Statement& Statement::bind(std::int64_t value) {
  check(db_, sqlite3_bind_int64(statement_.get(), nextParameter_++, value));
  return *this;
}

Statement& Statement::bind(double value) {
  check(db_, sqlite3_bind_double(statement_.get(), nextParameter_++, value));
  return *this;
}

Statement& Statement::bind(std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound. A view with
  // a null data pointer binds NULL, not ''.
  check(db_, sqlite3_bind_text64(statement_.get(), nextParameter_++, value.data(), value.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindNull() {
  check(db_, sqlite3_bind_null(statement_.get(), nextParameter_++));
  return *this;
}

bool Statement::step() {
  // After SQLITE_DONE one more step would start the statement again, so callers stop at false.
  const int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  fail(db_, code);
}

void Statement::run() {
  while (step()) {
  }
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}
double Statement::real(int column) const {
  return sqlite3_column_double(statement_.get(), column);
}
bool Statement::isNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

std::string Statement::text(int column) const {
  // Text first, size second: fetching the text may convert the value and change its byte count.
  // NULL comes back as an empty string; isNull tells them apart.
  const auto* bytes = sqlite3_column_text(statement_.get(), column);
  const int size = sqlite3_column_bytes(statement_.get(), column);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

Database::Database(const std::string& path) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the code is looked at, because a failed open can still hand out a handle that
  // must be closed.
  db_.reset(raw);
  if (code != SQLITE_OK) fail(nullptr, code);
  sqlite3_extended_result_codes(raw, 1);
  // Another instance writing the same file is waited for, not failed on.
  check(raw, sqlite3_busy_timeout(raw, 5000));
}

void Database::Close::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

void Database::exec(std::string_view sql) {
  const std::string text(sql);
  check(db_.get(), sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr));
}

int Database::changes() const {
  return sqlite3_changes(db_.get());
}

Transaction::Transaction(Database& db) : db_(db) {
  // SQLite does not nest BEGIN, so a connection has one Transaction at a time.
  db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    db_.exec("ROLLBACK");
  } catch (...) {
    // The connection already rolled back (an I/O error does that itself).
  }
}

void Transaction::commit() {
  // open_ is cleared only after COMMIT succeeds, so the destructor still rolls back a failed one.
  db_.exec("COMMIT");
  open_ = false;
}

} // namespace quillmere::service::sqlite
