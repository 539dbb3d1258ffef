/*
 * Runs each database operation on a leased connection, repeats it once when that connection broke,
 * and bounds it with a deadline enforced by a background thread. An operation takes a lease,
 * registers its socket, does its work, takes the socket off the watch and only then gives the
 * lease back. One mutex guards the pool's idle list and lent count, a second one the watched
 * sockets, so watching never holds up lending.
 */
#include "store/postgres/PostgresConnections.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <optional>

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

// Deadlines use the steady clock, so setting the system time neither cuts an operation early nor
// extends it.
TimeMs steadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool isUri(const std::string& conninfo) {
  return conninfo.starts_with("postgresql://") || conninfo.starts_with("postgres://");
}

// The "=" keeps a longer name from matching: "keepalives_idle=30" does not count as "keepalives".
bool mentions(const std::string& conninfo, const std::string& name) {
  return conninfo.find(name + "=") != std::string::npos;
}

} // namespace

std::string withLimits(const std::string& conninfo, const ConnectionLimits& limits) {
  // Rounded up to whole seconds: 5000 ms gives 5, 5001 gives 6, and 1 is raised to 2.
  const TimeMs seconds = std::max<TimeMs>(2, (limits.timeoutMs + 999) / 1000); // libpq's least
  // The options value contains a space and an equals sign, so it is percent-encoded in a URI and
  // quoted in the keyword form. Unlike connect_timeout, the statement and TCP user timeouts are in
  // milliseconds.
  const std::vector<std::pair<std::string, std::string>> wanted{
      {"connect_timeout", std::to_string(seconds)},
      {"keepalives", "1"},
      {"keepalives_idle", "30"},
      {"keepalives_interval", "10"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", std::to_string(limits.timeoutMs)},
      {"options", (isUri(conninfo) ? "-c%20statement_timeout%3D" : "'-c statement_timeout=") +
                      std::to_string(limits.timeoutMs) + (isUri(conninfo) ? "" : "'")},
  };
  std::string out = conninfo;
  for (const auto& [name, value] : wanted) {
    if (mentions(conninfo, name)) continue;
    if (isUri(out))
      out += (out.find('?') == std::string::npos ? "?" : "&") + name + "=" + value;
    else
      out += (out.empty() ? "" : " ") + name + "=" + value;
  }
  return out;
}

// The watchdog thread uses the mutex, the map and the limits as soon as it starts, so `watchdog_`
// must stay the last member declared. A size of 0 becomes 1, or every lease would wait in vain.
Connections::Connections(std::string conninfo, std::size_t size, ConnectionLimits limits,
                         std::function<void(pqxx::connection&)> setUp)
    : conninfo_(withLimits(conninfo, limits)), size_(size == 0 ? 1 : size), limits_(limits),
      setUp_(std::move(setUp)), watchdog_([this](std::stop_token stop) { cutLateOnes(stop); }) {}

// As the last member, the thread is joined before the state it uses is destroyed.
Connections::~Connections() {
  watchdog_.request_stop();
  watchChanged_.notify_all();
}

// A new connection is opened only when none is idle, so lent and idle ones together never exceed
// `size_`.
Connections::Lease::Lease(Connections& owner) : pool(owner) {
  std::unique_lock lock(pool.mutex_);
  if (!pool.returned_.wait_for(lock, std::chrono::milliseconds(pool.limits_.timeoutMs),
                               [&] { return !pool.idle_.empty() || pool.lent_ < pool.size_; }))
    throw StoreUnavailable("postgresql: no connection came free in time");
  ++pool.lent_;
  if (!pool.idle_.empty()) {
    connection = std::move(pool.idle_.back());
    pool.idle_.pop_back();
    return;
  }
  // The slot is already counted in `lent_`, so connecting can go on without the lock and other
  // callers are not held up by a slow server.
  lock.unlock();
  try {
    connection = std::make_unique<pqxx::connection>(pool.conninfo_);
    if (pool.setUp_) pool.setUp_(*connection);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the slot has to be given back here.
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
    // A connection that was reset or has closed is not kept; its slot is freed all the same, and a
    // later lease can open a new one.
    if (connection && connection->is_open()) pool.idle_.push_back(std::move(connection));
  }
  pool.returned_.notify_one();
}

std::uint64_t Connections::watch(int socket) {
  std::uint64_t ticket = 0;
  bool sooner = false;
  {
    const std::scoped_lock lock(watchMutex_);
    ticket = nextTicket_++;
    const TimeMs deadline = steadyNow() + limits_.timeoutMs;
    watched_.emplace(ticket, Watched{socket, deadline});
    // Deadlines only grow: the watchdog needs waking only when it sleeps longer.
    sooner = deadline < wakeAt_;
    if (sooner) ++generation_;
  }
  if (sooner) watchChanged_.notify_all();
  return ticket;
}

// Erasing under the mutex that the watchdog holds while shutting sockets means it cannot touch
// this socket afterwards. This must come before the connection is reset or returned, or the
// watchdog could hit a reused descriptor or another operation.
bool Connections::unwatch(std::uint64_t ticket) {
  const std::scoped_lock lock(watchMutex_);
  const auto found = watched_.find(ticket);
  const bool cut = found != watched_.end() && found->second.cut;
  if (found != watched_.end()) watched_.erase(found);
  return !cut;
}

// The socket is shut, not closed: libpq still owns the descriptor, and its
// wait ends with the connection reported broken.
void Connections::cutLateOnes(std::stop_token stop) {
  std::unique_lock lock(watchMutex_);
  while (!stop.stop_requested()) {
    TimeMs next = steadyNow() + 60000;
    const TimeMs now = steadyNow();
    for (auto& [ticket, entry] : watched_) {
      // A cut entry stays until `unwatch` reads its flag.
      if (entry.cut) continue;
      if (entry.deadline <= now) {
        entry.cut = true;
        shutdown(entry.socket, SHUT_RDWR);
      } else {
        next = std::min(next, entry.deadline);
      }
    }
    // The lock is held from the scan until the wait begins, so no new deadline can slip in between
    // unseen.
    const auto seen = generation_;
    wakeAt_ = next;
    watchChanged_.wait_for(lock, stop, std::chrono::milliseconds(next - now),
                           [&] { return generation_ != seen; });
  }
}

// `work` may run twice, so whatever it changes outside the database must bear repeating.
void Connections::run(const std::function<void(pqxx::connection&)>& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      // The lease lives inside the outer try, so its slot is free again before a second attempt
      // asks for one, even in a pool of one.
      std::optional<Lease> leased;
      try {
        leased.emplace(*this);
      } catch (const pqxx::broken_connection& error) {
        throw unavailable(error); // a new connection failed: trying again would double the wait
      }
      Lease& lease = *leased;
      const std::uint64_t ticket = watch(lease.connection->sock());
      try {
        work(*lease.connection);
        if (!unwatch(ticket)) lease.connection.reset(); // shut just as it ended
        return;
      } catch (...) {
        // Asked first, because a shut socket also surfaces as a broken connection and would
        // otherwise be retried after the deadline.
        if (!unwatch(ticket)) {
          lease.connection.reset();
          throw StoreUnavailable("postgresql: the database did not answer in time");
        }
        try {
          throw;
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
      }
    } catch (const pqxx::in_doubt_error& error) {
      // The commit may or may not have happened: never run it twice.
      throw unavailable(error);
    } catch (const pqxx::broken_connection& error) {
      if (attempt == 2) throw unavailable(error);
    } catch (const pqxx::sql_error& error) {
      // A unique violation (23505) passes through unchanged, while a server shutdown (57P01) leads
      // to a second attempt.
      if (!lostConnection(error)) throw;
      if (attempt == 2) throw unavailable(error);
    }
  }
}

} // namespace quillmere::service::postgres
