#include "store/postgres/PostgresConnections.h"

#include <pqxx/except>

#include "store/Store.h"

namespace quillmere::service::postgres {
namespace {

// Connection faults (class 08) and the server shutting down or
// restarting (class 57P) mean the connection is gone, not that the SQL was
// wrong.
bool lostConnection(const pqxx::sql_error& error) {
  const std::string& state = error.sqlstate();
  return state.starts_with("08") || state.starts_with("57P");
}

StoreUnavailable unavailable(const std::exception& error) {
  return StoreUnavailable(std::string("postgresql: ") + error.what());
}

} // namespace

Connections::Connections(std::string conninfo, std::size_t size)
    : conninfo_(std::move(conninfo)), size_(size == 0 ? 1 : size) {}

Connections::~Connections() = default;

Connections::Lease::Lease(Connections& owner) : pool(owner) {
  std::unique_lock lock(pool.mutex_);
  pool.returned_.wait(lock, [&] { return !pool.idle_.empty() || pool.lent_ < pool.size_; });
  ++pool.lent_;
  if (!pool.idle_.empty()) {
    connection = std::move(pool.idle_.back());
    pool.idle_.pop_back();
    return;
  }
  lock.unlock();
  try {
    connection = std::make_unique<pqxx::connection>(pool.conninfo_);
  } catch (...) {
    lock.lock();
    --pool.lent_;
    lock.unlock();
    pool.returned_.notify_one();
    throw;
  }
}

Connections::Lease::~Lease() {
  {
    const std::scoped_lock lock(pool.mutex_);
    --pool.lent_;
    if (connection && connection->is_open()) pool.idle_.push_back(std::move(connection));
  }
  pool.returned_.notify_one();
}

void Connections::run(const std::function<void(pqxx::connection&)>& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      Lease lease(*this);
      try {
        work(*lease.connection);
        return;
      } catch (const pqxx::in_doubt_error&) {
        lease.connection.reset();
        throw;
      } catch (const pqxx::broken_connection&) {
        lease.connection.reset();
        throw;
      } catch (const pqxx::sql_error& error) {
        if (lostConnection(error)) lease.connection.reset();
        throw;
      }
    } catch (const pqxx::in_doubt_error& error) {
      // The commit may or may not have happened: never run it twice.
      throw unavailable(error);
    } catch (const pqxx::broken_connection& error) {
      if (attempt == 2) throw unavailable(error);
    } catch (const pqxx::sql_error& error) {
      if (!lostConnection(error)) throw;
      if (attempt == 2) throw unavailable(error);
    }
  }
}

} // namespace quillmere::service::postgres
