#include "jobs/PlayerFetch.h"

#include "riot/RiotApi.h"
#include "riot/RiotFailure.h"

namespace quillmere::service {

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

  const auto account = request.kind == JobKind::lookup ? riot_.accountByRiotId(*hosts, request.riotId, stop)
                                                       : riot_.accountByPuuid(*hosts, request.puuid, stop);
  const auto summoner = account ? riot_.summoner(*hosts, account->puuid, stop) : std::nullopt;
  if (!account || !summoner) {
    if (request.kind == JobKind::refresh)
      throw RiotFailure("Riot no longer knows this player in this region.");
    store_.markUnknown(request.region, request.riotId, clock_.now());
    return FetchOutcome::unknownPlayer;
  }

  if (request.kind == JobKind::lookup && leftToOtherJob(job, account->puuid, stop))
    return FetchOutcome::stored;

  PlayerSnapshot snapshot{account->puuid,          request.region,
                          account->riotId,         summoner->profileIconId,
                          summoner->summonerLevel, riot_.leagueEntries(*hosts, account->puuid, stop)};
  // The standings are as of their answer, not of the end of the fetch.
  snapshot.readAt = clock_.now();

  const auto ids = riot_.matchIds(*hosts, account->puuid, kFetchedMatchCount, stop);
  for (const std::string& id : store_.missingMatches(ids)) {
    // Each match is kept as soon as it arrives: a fetch taken up again
    // after a crash does not ask for it twice.
    if (const auto lines = riot_.match(*hosts, id, stop)) store_.saveMatch(id, *lines);
  }
  store_.savePlayer(snapshot, clock_.now());
  return FetchOutcome::stored;
}

} // namespace quillmere::service
