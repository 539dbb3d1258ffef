#pragma once
// A service in this process, on a free loopback port, with the Riot
// stand-in as Riot.

#include <memory>
#include <string>

#include "RiotStandIn.h"
#include "api/HttpServer.h"
#include "app/Service.h"
#include "support/ServiceClient.h"

namespace quillmere::service::testing {

inline ServiceSettings settingsFor(const std::string& database, const standin::RiotStandIn& riot,
                                   const std::string& key) {
  ServiceSettings settings;
  settings.database = database;
  settings.listen = "127.0.0.1";
  settings.port = 0;
  settings.riot.apiKey = key;
  settings.riot.baseUrl = riot.baseUrl();
  settings.riot.firstBackoffMs = 20;
  settings.workers.idlePollMs = 50;
  settings.api.refreshCooldownMs = 0; // the flows refresh at once and expect a fetch
  return settings;
}

class RunningService {
public:
  explicit RunningService(ServiceSettings settings)
      : service_(std::move(settings)), client_(service_.port()) {
    service_.start();
  }
  [[nodiscard]] int port() const { return service_.port(); }
  [[nodiscard]] const HttpServer& http() const { return service_.http(); }
  ServiceClient& client() { return client_; }
  void stop() { service_.stop(); }

  // Polls the job until it has ended; its last status.
  Reply waitForJob(const std::string& jobId) {
    Reply last;
    eventually([&] {
      last = client_.get("/v1/jobs/" + jobId);
      const auto status = last.body.value("status", "");
      return status == "done" || status == "failed";
    });
    return last;
  }

private:
  Service service_;
  ServiceClient client_;
};

} // namespace quillmere::service::testing
