#pragma once
// The static-data version in use for this run: asked of the CDN once, shared
// by every caller, and never asked again, even after a failure.

#include <memory>
#include <string>

#include "core/HttpClient.h"
#include "core/Task.h"
#include "rules/StaticData.h"

namespace quillmere {

class StaticDataVersionLoader {
public:
  StaticDataVersionLoader(HttpClient& http, std::string baseUrl = std::string(cdnBaseUrl()));

  // Sends one GET for baseUrl + "/api/versions.json" on the first call and
  // never again; every caller, early or late, gets the same version. A
  // waiting task may be destroyed safely, and so may the loader: pending
  // tasks keep the shared result alive.
  Task<std::string> load();

  struct Shared; // the single request's outcome and its waiters

private:
  HttpClient& http_;
  std::string baseUrl_;
  std::shared_ptr<Shared> shared_;
};

} // namespace quillmere
