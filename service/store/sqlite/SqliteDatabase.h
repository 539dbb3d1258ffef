#pragma once
// SQLite's C API in two owning types: a connection and a prepared
// statement. Values are always bound, never spliced into SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quillmere::service::sqlite {

class Statement {
public:
  Statement(sqlite3* db, std::string_view sql);

  // Binds in order of the ? parameters, starting at the first.
  Statement& bind(std::int64_t value);
  Statement& bind(int value) { return bind(std::int64_t{value}); }
  Statement& bind(double value);
  Statement& bind(std::string_view value);
  Statement& bind(const char* value) { return bind(std::string_view(value)); }
  Statement& bind(const std::string& value) { return bind(std::string_view(value)); }
  Statement& bindNull();
  template <typename T> Statement& bind(const std::optional<T>& value) {
    return value ? bind(*value) : bindNull();
  }

  // Runs to the next row; false when there is none.
  [[nodiscard]] bool step();
  // Runs a statement that yields no rows.
  void run();

  [[nodiscard]] std::int64_t integer(int column) const;
  [[nodiscard]] double real(int column) const;
  [[nodiscard]] std::string text(int column) const;
  [[nodiscard]] bool isNull(int column) const;

private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
  int nextParameter_ = 1;
};

class Database {
public:
  // Opens or creates the file (":memory:" for a private in-memory database).
  explicit Database(const std::string& path);

  void exec(std::string_view sql);
  [[nodiscard]] Statement prepare(std::string_view sql) { return Statement(db_.get(), sql); }
  // Rows changed by the last statement.
  [[nodiscard]] int changes() const;

private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// BEGIN IMMEDIATE takes the write lock up front, so a transaction that reads
// and then writes cannot be overtaken by another connection in between.
class Transaction {
public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

private:
  Database& db_;
  bool open_ = true;
};

} // namespace quillmere::service::sqlite
