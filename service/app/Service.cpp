#include "app/Service.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "api/Api.h"
#include "api/HttpServer.h"
#include "api/ListenSockets.h"
#include "jobs/PlayerFetch.h"
#include "jobs/WorkerPool.h"
#include "log/Log.h"
#include "riot/RiotApi.h"
#include "riot/RiotClient.h"
#include "store/OpenStore.h"

namespace quillmere::service {
namespace {

// Leases name their holder: unique across every instance sharing the store.
// Host and process id alone repeat when a container restarts (same host
// name, process 1), and the restarted instance would then renew the leases
// of jobs its previous life held: a random part tells the lives apart.
std::string instanceName() {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  std::random_device random;
  char life[17] = {};
  std::snprintf(life, sizeof life, "%08x%08x", random(), random());
  return std::string(host) + ":" + std::to_string(getpid()) + ":" + life;
}

constexpr std::string_view kUnixPrefix = "unix:";

} // namespace

Service::Service(ServiceSettings settings) : settings_(std::move(settings)) {
  if (settings_.workers.instance.empty()) settings_.workers.instance = instanceName();
  hideInLogs(settings_.riot.apiKey);
  store_ = openStore(settings_.database, settings_.databaseTimeoutMs);
  riot_ = std::make_unique<RiotClient>(settings_.riot, *store_, clock_);
  riotApi_ = std::make_unique<RiotApi>(*riot_);
  fetch_ = std::make_unique<PlayerFetch>(*riotApi_, *store_, clock_);
  workers_ = std::make_unique<WorkerPool>(
      *store_, clock_, [this](const Job& job, std::stop_token stop) { (void)fetch_->run(job, stop); },
      settings_.workers);
  api_ = std::make_unique<Api>(
      *store_, clock_, [this] { workers_->wake(); }, settings_.api);
  if (!settings_.riot.watchedKeyFile.empty()) api_->requireRiotKey(riot_->key());
  http_ = std::make_unique<HttpServer>(*api_, settings_.http);
  listen();
}

void Service::listen() {
  const auto passed = activationSockets();
  for (const int socket : passed) http_->adopt(socket);
  if (!passed.empty()) return;
  if (settings_.listen.starts_with(kUnixPrefix))
    return http_->bindUnix(settings_.listen.substr(kUnixPrefix.size()));
  const auto bound = http_->bind(settings_.listen, settings_.port);
  if (!bound)
    throw std::runtime_error("cannot listen on " + settings_.listen + ":" + std::to_string(settings_.port));
  port_ = *bound;
}

std::vector<std::string> Service::endpoints() const {
  return http_->endpoints();
}

Service::~Service() {
  stop();
}

void Service::start() {
  workers_->start();
  serving_ = std::thread([this] { http_->run(); });
  purging_ = std::jthread([this](std::stop_token stop) {
    constexpr TimeMs kPurgeEveryMs = 60 * 60 * 1000;
    while (!stop.stop_requested()) {
      purgeNow();
      clock_.sleepUntil(clock_.now() + kPurgeEveryMs, stop);
    }
  });
}

void Service::purgeNow() {
  const TimeMs now = clock_.now();
  const TimeMs kept = TimeMs{settings_.retentionDays} * 24 * 60 * 60 * 1000;
  try {
    // Unknown Riot IDs are asked about again after unknownPlayerMs anyway;
    // budget rows are over once the longest window (two minutes) is.
    store_->purge({now - kept, now - settings_.api.unknownPlayerMs, now - kept, now - 24 * 60 * 60 * 1000});
  } catch (const std::exception& error) {
    logRepeating(std::string("purge failed: ") + error.what());
  }
}

bool Service::idleFor(std::chrono::steady_clock::duration span) const {
  return http_->requestsInProgress() == 0 && workers_->allWaiting() &&
         std::chrono::steady_clock::now() - http_->lastRequestTime() >= span;
}

void Service::stop() {
  purging_ = {};
  http_->stop();
  if (serving_.joinable()) serving_.join();
  workers_->stop();
}

} // namespace quillmere::service
