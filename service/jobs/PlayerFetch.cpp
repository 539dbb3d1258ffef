#include "jobs/PlayerFetch.h"

#include <algorithm>

#include "riot/RiotApi.h"
#include "riot/RiotFailure.h"
#include "store/PlayerLine.h"

namespace quillmere::service {

void PlayerFetch::storeMissing(const RoutingHosts& hosts, std::span<const std::string> ids,
                               std::stop_token stop) {
  for (const std::string& id : store_.missingMatches(ids)) {
    // Each match is kept as soon as it arrives: a fetch taken up again
    // after a crash does not ask for it twice.
    if (const auto lines = riot_.match(hosts, id, stop)) store_.saveMatch(id, *lines);
  }
}

void PlayerFetch::fetchOlder(const RoutingHosts& hosts, const JobRequest& request, std::stop_token stop) {
  const auto before = playerLine(store_, request.beforeMatch, request.puuid);
  if (!before) throw RiotFailure("The service no longer holds that match.");
  // Riot lists games by when they began, to the second, so the game we
  // start from may be listed too: ask for one more and leave it out.
  auto ids = riot_.matchIdsUntil(hosts, request.puuid, before->gameStart / 1000,
                                 std::min(request.count + 1, kMaxRiotMatchIds), stop);
  std::erase(ids, request.beforeMatch);
  if (static_cast<int>(ids.size()) > request.count) ids.resize(static_cast<std::size_t>(request.count));
  storeMissing(hosts, ids, stop);
  if (static_cast<int>(ids.size()) < request.count) {
    // Riot has nothing older than the oldest game it listed.
    const auto oldest = ids.empty() ? before : playerLine(store_, ids.back(), request.puuid);
    store_.markFirstGame(request.puuid, oldest ? oldest->gameStart : before->gameStart);
  }
}

namespace {

constexpr TimeMs kOtherJobPollMs = 250;

} // namespace

bool PlayerFetch::leftToOtherJob(const Job& job, const std::string& puuid, std::stop_token stop) {
  while (const auto other = store_.jobFoundPlayer(job.id, puuid)) {
    for (;;) {
      clock_.sleepUntil(clock_.now() + kOtherJobPollMs, stop);
      if (stop.stop_requested()) throw FetchStopped();
      const auto state = store_.findJob(*other);
      if (!state || state->state == JobState::failed) break; // then this job fetches after all
      if (state->state == JobState::done) return true;
    }
  }
  return false;
}

FetchOutcome PlayerFetch::run(const Job& job, std::stop_token stop) {
  const JobRequest& request = job.request;
  const auto hosts = routingFor(request.region);
  if (!hosts) throw RiotFailure("The region is not one Riot serves.");
  if (request.kind == JobKind::history) {
    fetchOlder(*hosts, request, stop);
    return FetchOutcome::stored;
  }

  const auto account = request.kind == JobKind::lookup ? riot_.accountByRiotId(*hosts, request.riotId, stop)
                                                       : riot_.accountByPuuid(*hosts, request.puuid, stop);
  const auto summoner = account ? riot_.summoner(*hosts, account->puuid, stop) : std::nullopt;
  if (!account || !summoner) {
    if (request.kind == JobKind::refresh)
      throw RiotFailure("Riot no longer knows this player in this region.");
    store_.markUnknown(request.region, request.riotId, clock_.now());
    return FetchOutcome::unknownPlayer;
  }

  if (request.kind == JobKind::lookup) {
    // Riot may accept a spelling the store's key does not meet: the next
    // lookup typed the same way then finds the player without a job.
    store_.rememberRiotId(request.region, request.riotId, account->riotId, account->puuid);
    if (leftToOtherJob(job, account->puuid, stop)) return FetchOutcome::stored;
  }

  PlayerSnapshot snapshot{account->puuid,          request.region,
                          account->riotId,         summoner->profileIconId,
                          summoner->summonerLevel, riot_.leagueEntries(*hosts, account->puuid, stop)};
  // The standings are as of their answer, not of the end of the fetch.
  snapshot.readAt = clock_.now();

  storeMissing(*hosts, riot_.matchIds(*hosts, account->puuid, kFetchedMatchCount, stop), stop);
  store_.savePlayer(snapshot, clock_.now());
  return FetchOutcome::stored;
}

} // namespace quillmere::service
