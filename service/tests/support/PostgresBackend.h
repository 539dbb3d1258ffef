#pragma once
// The PostgreSQL backend of the behaviour suites. scripts/with-postgres
// starts a private cluster and names its maintenance database in
// QUILLMERE_TEST_POSTGRES; each backend object makes a database of its own
// there and drops it afterwards, so tests never see each other's rows.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include <pqxx/connection>
#include <pqxx/nontransaction>

#include "store/postgres/PostgresStore.h"

namespace quillmere::service::testing {

// The test cluster's maintenance database, when the tests run under
// scripts/with-postgres.
inline std::optional<std::string> testCluster() {
  const char* uri = std::getenv("QUILLMERE_TEST_POSTGRES");
  if (!uri || !*uri) return std::nullopt;
  return std::string(uri);
}

// The same URI naming another database: postgresql://host/name?options.
inline std::string withDatabase(const std::string& uri, const std::string& name) {
  const auto hostStart = uri.find("://") + 3;
  const auto pathStart = uri.find('/', hostStart);
  const auto query = uri.find('?', hostStart);
  const auto host = uri.substr(hostStart, std::min(pathStart, query) - hostStart);
  return uri.substr(0, hostStart) + host + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
}

class PostgresBackend {
public:
  static constexpr const char* kName = "Postgres";

  PostgresBackend() {
    if (!cluster_) return;
    static std::atomic<int> made = 0;
    name_ = "quillmere_test_" + std::to_string(getpid()) + "_" + std::to_string(made++);
    admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    admin("CREATE DATABASE " + name_);
    uri_ = withDatabase(*cluster_, name_);
  }
  ~PostgresBackend() {
    if (!cluster_) return;
    try {
      admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
      // The cluster is removed with its folder at the end anyway.
    }
  }
  PostgresBackend(const PostgresBackend&) = delete;
  PostgresBackend& operator=(const PostgresBackend&) = delete;

  [[nodiscard]] bool available() const { return cluster_.has_value(); }
  [[nodiscard]] const std::string& uri() const { return uri_; }
  // What the service's database setting says for this database.
  [[nodiscard]] const std::string& location() const { return uri_; }
  // Leases and the budget on the times the tests give, as on SQLite, so
  // that the behaviour suites can play time forward.
  [[nodiscard]] std::unique_ptr<Store> open() const {
    return std::make_unique<PostgresStore>(uri_, 8, postgres::ConnectionLimits{}, TimeSource::caller);
  }

private:
  void admin(const std::string& sql) const {
    pqxx::connection connection(*cluster_);
    pqxx::nontransaction(connection).exec(sql);
  }

  std::optional<std::string> cluster_ = testCluster();
  std::string name_;
  std::string uri_;
};

} // namespace quillmere::service::testing
