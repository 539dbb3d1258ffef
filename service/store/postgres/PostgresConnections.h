#pragma once
// A small pool of libpqxx connections to one database. Each operation runs
// on a connection of its own, so the HTTP threads and the workers of one
// instance do not queue behind one another. A connection that broke (the
// server restarted, the network dropped) is thrown away; the next operation
// opens a new one, so the service recovers without a restart of its own.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace quillmere::service::postgres {

class Connections {
public:
  Connections(std::string conninfo, std::size_t size);
  ~Connections();
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  // Runs `work` on a pooled connection. A connection found broken is
  // replaced and `work` runs once more on the new one (each operation is one
  // transaction that either committed or did not). A database that cannot
  // be reached, or breaks again, throws StoreUnavailable; errors of the SQL
  // itself pass through as they are.
  void run(const std::function<void(pqxx::connection&)>& work);

private:
  // One connection lent to one operation; given back when the operation
  // ends, unless it was found broken and reset.
  struct Lease {
    explicit Lease(Connections& pool);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connections& pool;
    std::unique_ptr<pqxx::connection> connection;
  };

  std::string conninfo_;
  std::size_t size_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  std::size_t lent_ = 0;
};

} // namespace quillmere::service::postgres
