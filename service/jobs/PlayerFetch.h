#pragma once
// One job's work: ask Riot for the player, their standings and their newest
// matches, store the matches not stored yet, and record the player with the
// end of the fetch as its last fetch. A history job instead stores the
// player's games older than a stored one.

#include <span>
#include <stop_token>
#include <string>

#include "model/Clock.h"
#include "model/Records.h"
#include "store/Store.h"

namespace quillmere::service {

class RiotApi;

inline constexpr int kFetchedMatchCount = 20;
inline constexpr int kMaxRiotMatchIds = 100; // Riot's largest page of match ids

struct RoutingHosts;

enum class FetchOutcome { stored, unknownPlayer };

class PlayerFetch {
public:
  PlayerFetch(RiotApi& riot, Store& store, Clock& clock) : riot_(riot), store_(store), clock_(clock) {}

  // Throws RiotFailure, UnreadableAnswer, FetchStopped or StoreUnavailable.
  FetchOutcome run(const Job& job, std::stop_token stop);

private:
  // Another job fetches this player already: waits for it. True when it
  // stored the player, so this job has nothing left to do.
  [[nodiscard]] bool leftToOtherJob(const Job& job, const std::string& puuid, std::stop_token stop);
  void storeMissing(const RoutingHosts& hosts, std::span<const std::string> ids, std::stop_token stop);
  void fetchOlder(const RoutingHosts& hosts, const JobRequest& request, std::stop_token stop);

  RiotApi& riot_;
  Store& store_;
  Clock& clock_;
};

} // namespace quillmere::service
