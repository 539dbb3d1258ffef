#pragma once
// A small pool of libpqxx connections to one database. Each operation runs
// on a connection of its own, so the HTTP threads and the workers of one
// instance do not queue behind one another. A connection that broke (the
// server restarted, the network dropped) is thrown away; the next operation
// opens a new one, so the service recovers without a restart of its own.
//
// Nothing waits without end: connecting has a timeout, the server ends a
// statement that runs too long, a caller waits a bounded time for a free
// connection, and an operation that outlives its deadline (a host that
// stopped answering without closing anything) has its socket shut, which
// ends the wait inside libpq.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pqxx/connection>

#include "model/Time.h"

namespace quillmere::service::postgres {

struct ConnectionLimits {
  // Connecting, one operation, and waiting for a pooled connection.
  TimeMs timeoutMs = 5000;
};

// The connection string with timeouts and TCP keepalives added, unless the
// operator gave them.
[[nodiscard]] std::string withLimits(const std::string& conninfo, const ConnectionLimits& limits);

class Connections {
public:
  // `setUp` runs on each new connection before its first use (it may
  // register prepared statements).
  Connections(std::string conninfo, std::size_t size, ConnectionLimits limits = {},
              std::function<void(pqxx::connection&)> setUp = {});
  ~Connections();
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  // Runs `work` on a pooled connection. A connection found broken is
  // replaced and `work` runs once more on the new one (each operation is one
  // transaction that either committed or did not). A database that cannot
  // be reached, breaks again or outlives the deadline throws
  // StoreUnavailable; errors of the SQL itself pass through as they are.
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

  // Operations under way, by ticket: their socket and deadline.
  struct Watched {
    int socket;
    TimeMs deadline;
    bool cut = false;
  };
  [[nodiscard]] std::uint64_t watch(int socket);
  // False when the deadline passed and the socket was shut meanwhile.
  bool unwatch(std::uint64_t ticket);
  void cutLateOnes(std::stop_token stop);

  std::string conninfo_;
  std::size_t size_;
  ConnectionLimits limits_;
  std::function<void(pqxx::connection&)> setUp_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  std::size_t lent_ = 0;

  std::mutex watchMutex_;
  std::condition_variable_any watchChanged_;
  std::map<std::uint64_t, Watched> watched_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t generation_ = 0; // bumped to wake the watchdog
  TimeMs wakeAt_ = 0;            // when the watchdog looks next
  std::jthread watchdog_;
};

} // namespace quillmere::service::postgres
