#pragma once
// One running service: the store, the Riot client, the workers and the HTTP
// endpoints, wired together. main() runs one; tests run them in-process.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "model/Clock.h"

namespace quillmere::service {

class Store;
class RiotClient;
class RiotApi;
class PlayerFetch;
class WorkerPool;
class Api;
class HttpServer;

class Service {
public:
  // Opens the store and listens (sockets passed by socket activation, a Unix
  // socket or a TCP port); throws when either fails.
  explicit Service(ServiceSettings settings);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // The TCP port bound from the settings; 0 on a Unix socket or passed sockets.
  [[nodiscard]] int port() const { return port_; }
  // Where it listens: "http://host:port" or "unix:/path" each.
  [[nodiscard]] std::vector<std::string> endpoints() const;
  // Requests in progress and the time of the last one, for an idle exit.
  [[nodiscard]] const HttpServer& http() const { return *http_; }
  // Starts the workers and serves requests on a thread of its own.
  void start();
  // Stops serving, interrupts running jobs and hands them back.
  void stop();
  // No request in progress, none for this long, and no job running or
  // waiting to be taken.
  [[nodiscard]] bool idleFor(std::chrono::steady_clock::duration span) const;

private:
  void listen();
  // Every hour, deletes what nothing needs any more (see Store::purge).
  void purgeNow();

  ServiceSettings settings_;
  SystemClock clock_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<RiotClient> riot_;
  std::unique_ptr<RiotApi> riotApi_;
  std::unique_ptr<PlayerFetch> fetch_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<Api> api_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
  std::thread serving_;
  std::jthread purging_;
};

} // namespace quillmere::service
