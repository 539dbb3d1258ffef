#include "api/Api.h"

#include <charconv>

#include "api/PathSegments.h"
#include "api/WireRecords.h"
#include "jobs/PlayerFetch.h"
#include "log/Log.h"
#include "model/Utf8.h"
#include "riot/Routing.h"
#include "store/PlayerLine.h"

namespace quillmere::service {
namespace {

constexpr std::size_t kMaxGameName = 16; // Riot's own limits, in characters
constexpr std::size_t kMaxTagLine = 5;
constexpr std::size_t kMaxPuuid = 100;
constexpr std::size_t kMaxMatchId = 40; // Riot's are a platform and a number: "EUW1_7000000001"
constexpr int kDefaultMatchLimit = 20;
constexpr int kMaxMatchLimit = 100;
// How long the app polls a job before it gives up, and how long a fetch
// takes once its calls fit: a fetch whose calls fit later is refused.
constexpr TimeMs kAppWaitMs = 90'000;
constexpr TimeMs kFetchTimeMs = 5'000;
// Long enough for a worker to drain some of a full queue.
constexpr int kQueueFullRetryAfterS = 30;

ApiReply error(int status, std::string_view code, std::string_view message) {
  return {status, errorJson(code, message)};
}

ApiReply tooManyFetches(TimeMs wait) {
  ApiReply reply =
      error(429, "TOO_MANY_REQUESTS", "This address has started too many fetches. Try again later.");
  reply.headers.emplace_back("Retry-After", std::to_string((wait + 999) / 1000));
  return reply;
}

ApiReply notFound() {
  return error(404, "NOT_FOUND", "There is nothing at this address.");
}
ApiReply unknownRiotId() {
  return error(404, "PLAYER_NOT_FOUND", "No player has this Riot ID in this region.");
}
ApiReply unknownPuuid() {
  return error(404, "PLAYER_NOT_FOUND", "The service does not know this player.");
}

bool validNamePart(std::string_view text, std::size_t maxCharacters) {
  const std::size_t length = codePoints(text);
  return length >= 1 && length <= maxCharacters && text.find('#') == std::string_view::npos;
}

bool validId(std::string_view id, std::size_t maxLength) {
  if (id.empty() || id.size() > maxLength) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

bool validPuuid(std::string_view puuid) {
  return validId(puuid, kMaxPuuid);
}

bool validMatchId(std::string_view matchId) {
  return validId(matchId, kMaxMatchId);
}

ApiReply invalidMatchId() {
  return error(400, "INVALID_MATCH_ID", "The match id is not valid.");
}
ApiReply unknownMatch() {
  return error(404, "MATCH_NOT_FOUND", "The service holds no such match.");
}

template <typename Int> std::optional<Int> decimal(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  Int value{};
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) return std::nullopt;
  return value;
}

} // namespace

Api::Api(Store& store, Clock& clock, std::function<void()> jobQueued, ApiSettings settings)
    : store_(store), clock_(clock), jobQueued_(std::move(jobQueued)), settings_(settings),
      // A lookup's calls are the unit: a fetch of a hundred older games
      // costs about four lookups.
      clientBudget_(settings.clientFetchesPerMinute * riotCallsAtMost(JobRequest::lookup("", {}))) {}

ApiReply Api::handle(std::string_view method, std::string_view rawTarget, std::string_view client,
                     std::string_view body) {
  auto routed = route(method, rawTarget, client, body);
  return routed.answer ? std::move(*routed.answer) : routed.storeWork();
}

ApiReply Api::guarded(const std::function<ApiReply()>& work) {
  try {
    return work();
  } catch (const StoreUnavailable& e) {
    logRepeating(std::string("database unavailable: ") + e.what());
    return error(503, "SERVICE_UNAVAILABLE", "The service cannot reach its database. Try again in a moment.");
  } catch (const std::exception& e) {
    logLine(std::string("request failed: ") + e.what(), LogLevel::error);
    return error(500, "INTERNAL", "The service failed to answer.");
  }
}

RoutedRequest Api::route(std::string_view method, std::string_view rawTarget, std::string_view client,
                         std::string_view body) {
  const auto at = [](ApiReply reply) { return RoutedRequest{std::move(reply), {}}; };
  const auto work = [this](std::function<ApiReply()> call) {
    return RoutedRequest{std::nullopt, [this, call = std::move(call)] { return guarded(call); }};
  };
  const auto riotWork = [&work](std::function<ApiReply()> call) {
    auto routed = work(std::move(call));
    routed.riot = true;
    return routed;
  };
  const auto target = parseTarget(rawTarget);
  if (!target) return at(error(400, "BAD_PATH", "The request path is not valid."));
  // Copies: the work runs after the request's own buffers are gone.
  const std::vector<std::string> s = target->segments;
  const std::string query = target->query;
  const std::string who(client);
  const bool get = method == "GET" || method == "HEAD";
  const bool head = method == "HEAD";
  const auto useGet = [&] { return at(error(405, "METHOD_NOT_ALLOWED", "Use GET.")); };

  if (s.size() == 1 && s[0] == "health") {
    if (!get) return useGet();
    auto routed = work([this] { return health(); });
    routed.health = true;
    return routed;
  }
  // The key is tried on Riot: work that waits, like the store's.
  if (s.size() == 2 && s[0] == "v1" && s[1] == "riot-key" && keyDesk_)
    return method == "PUT" ? riotWork([this, key = std::string(body)] { return setRiotKey(key); })
                           : at(error(405, "METHOD_NOT_ALLOWED", "Use PUT."));
  if (s.size() < 3 || s[0] != "v1") return at(notFound());
  if (s[1] == "jobs" && s.size() == 3) return get ? work([this, s] { return job(s[2]); }) : useGet();
  if (s[1] == "matches" && s.size() == 3)
    return get ? work([this, s] { return matchDetail(s[2]); }) : useGet();
  if (s[1] != "players") return at(notFound());
  if (s.size() == 5)
    return get ? work([this, s, head, who] { return lookup(s[2], s[3], s[4], head, who); }) : useGet();
  if (s.size() == 4 && s[3] == "matches")
    return get ? work([this, s, query, head, who] { return matches(s[2], query, head, who); }) : useGet();
  if (s.size() == 4 && s[3] == "live" && live_)
    return get ? riotWork([this, s, who] { return liveGame(s[2], who); }) : useGet();
  if (s.size() == 4 && s[3] == "refresh")
    return method == "POST" ? work([this, s, who] { return refresh(s[2], who); })
                            : at(error(405, "METHOD_NOT_ALLOWED", "Use POST."));
  return at(notFound());
}

ApiReply Api::lookup(const std::string& region, const std::string& gameName, const std::string& tagLine,
                     bool head, std::string_view client) {
  if (!routingFor(region)) return error(400, "INVALID_REGION", "The region is not one the service knows.");
  if (!validNamePart(gameName, kMaxGameName) || !validNamePart(tagLine, kMaxTagLine))
    return error(400, "INVALID_RIOT_ID", "The Riot ID is not valid.");
  const RiotId id{gameName, tagLine};
  if (auto unusable = riotUnusable()) return *unusable;

  // Taken before looking: a job that ends after this already answers us.
  const TimeMs now = clock_.now();
  if (const auto player = store_.findPlayer(region, id)) return {200, profileJson(*player)};
  if (store_.knownUnknown(region, id, now - settings_.unknownPlayerMs)) return unknownRiotId();
  // A HEAD asks what is stored; only a GET starts a fetch.
  if (head) return error(404, "PLAYER_NOT_FOUND", "The service has not stored this player.");
  return startFetch(JobRequest::lookup(region, id), client, now);
}

ApiReply Api::startFetch(JobRequest request, std::string_view client, TimeMs now) {
  // Charged only for a job that is queued: polling one already queued, or
  // retrying while the queue is full, costs nothing.
  // Asked first, so that a fetch the key cannot serve costs the client nothing.
  const TimeMs riotRoomAt = riotRoom_ ? riotRoom_(request, now) : now;
  const bool riotCanServe = riotRoomAt - now <= kAppWaitMs - kFetchTimeMs;
  std::optional<TimeMs> clientWait;
  const int calls = riotCallsAtMost(request);
  const auto admit = [&] {
    if (!riotCanServe) return false;
    clientWait = clientBudget_.take(client, now, calls);
    return !clientWait;
  };
  request.client = clientKey(client);
  const auto queued = store_.enqueueJob(request, now, settings_.maxQueuedJobs, admit);
  if (queued.refused && !riotCanServe) {
    const TimeMs waitS = (riotRoomAt - now + 999) / 1000;
    ApiReply reply = error(503, "RIOT_RATE_LIMITED",
                           "The service's Riot API key has used up its rate limit for now. It can fetch a "
                           "new player again in about " +
                               std::to_string(waitS) + " seconds.");
    reply.headers.emplace_back("Retry-After", std::to_string(waitS));
    return reply;
  }
  if (queued.refused) return tooManyFetches(*clientWait);
  if (queued.queueFull) {
    ApiReply reply =
        error(503, "SERVICE_UNAVAILABLE", "The service has too many players to fetch. Try again later.");
    reply.headers.emplace_back("Retry-After", std::to_string(kQueueFullRetryAfterS));
    return reply;
  }
  if (queued.created) jobQueued_();
  ApiReply ticket{202, jobTicketJson(queued.jobId)};
  // Its calls fit the budget now: the job ends about a second from now.
  if (request.kind == JobKind::lookup && settings_.lookupHoldMs > 0 && riotRoomAt <= now) {
    auto held = std::make_shared<HeldAnswer>();
    held->again = [this, request, jobId = queued.jobId, ticket] { return afterJob(request, jobId, ticket); };
    held->bound = std::chrono::milliseconds(settings_.lookupHoldMs);
    ticket.held = std::move(held);
  }
  return ticket;
}

std::optional<ApiReply> Api::afterJob(const JobRequest& lookup, std::int64_t jobId, const ApiReply& ticket) {
  try {
    const auto job = store_.findJob(jobId);
    if (job && (job->state == JobState::queued || job->state == JobState::running)) return std::nullopt;
    if (const auto player = store_.findPlayer(lookup.region, lookup.riotId))
      return ApiReply{200, profileJson(*player)};
    if (store_.knownUnknown(lookup.region, lookup.riotId, clock_.now() - settings_.unknownPlayerMs))
      return unknownRiotId();
  } catch (const std::exception& e) {
    logRepeating(std::string("a held lookup could not look again: ") + e.what());
  }
  return ticket; // the app polls the job and reads why it ended
}

std::optional<ApiReply> Api::riotUnusable() {
  if (!riotKey_) return std::nullopt;
  const auto problem = riotKey_->current().problem;
  if (!problem) return std::nullopt;
  return error(503, problem->code, problem->message);
}

ApiReply Api::job(const std::string& id) {
  const auto jobId = decimal<std::int64_t>(id, 18);
  if (!jobId) return error(400, "INVALID_JOB_ID", "The job id is not valid.");
  const auto found = store_.findJob(*jobId);
  if (!found) return error(404, "JOB_NOT_FOUND", "There is no such job.");
  return {200, jobStatusJson(*found)};
}

ApiReply Api::matches(const std::string& puuid, const std::string& query, bool head,
                      std::string_view client) {
  if (!validPuuid(puuid)) return error(400, "INVALID_PUUID", "The player id is not valid.");
  int limit = kDefaultMatchLimit;
  if (const auto asked = queryValue(query, "limit")) {
    const auto value = decimal<int>(*asked, 3);
    if (!value || *value < 1 || *value > kMaxMatchLimit)
      return error(400, "INVALID_LIMIT", "The limit must be a whole number from 1 to 100.");
    limit = *value;
  }
  const auto before = queryValue(query, "before");
  if (before && !validMatchId(*before)) return invalidMatchId();
  const auto region = store_.playerRegion(puuid);
  if (!region) return unknownPuuid();
  if (!before) return {200, matchListJson(store_.recentMatches(puuid, limit))};

  const auto older = store_.matchesBefore(puuid, *before, limit);
  if (!older) return unknownMatch();
  if (static_cast<int>(older->size()) == limit || reachesFirstGame(puuid, *before, *older))
    return {200, matchListJson(*older)};
  // The store ends before the page does and Riot may hold more: a job
  // fetches them, and the same request answers once it is done. A HEAD
  // asks what is stored and starts nothing.
  if (head) return error(404, "NOT_FOUND", "The service has not stored these games.");
  if (auto unusable = riotUnusable()) return *unusable;
  return startFetch(JobRequest::history(*region, puuid, *before, limit), client, clock_.now());
}

bool Api::reachesFirstGame(const std::string& puuid, const std::string& before,
                           std::span<const MatchSummary> older) {
  const auto first = store_.firstGame(puuid);
  if (!first) return false;
  if (!older.empty()) return older.back().gameStart <= *first;
  const auto from = playerLine(store_, before, puuid);
  return from && from->gameStart <= *first;
}

ApiReply Api::matchDetail(const std::string& matchId) {
  if (!validMatchId(matchId)) return invalidMatchId();
  const auto lines = store_.matchLines(matchId);
  if (lines.empty()) return unknownMatch();
  return {200, matchDetailJson(lines)};
}

ApiReply Api::refresh(const std::string& puuid, std::string_view client) {
  if (!validPuuid(puuid)) return error(400, "INVALID_PUUID", "The player id is not valid.");
  if (auto unusable = riotUnusable()) return *unusable;
  const auto player = store_.findPlayerByPuuid(puuid);
  if (!player) return unknownPuuid();
  const TimeMs now = clock_.now();
  // Fetched a moment ago: that fetch (or the one under way) is the answer.
  if (now - player->lastFetched < settings_.refreshCooldownMs)
    if (const auto last = store_.latestJobFor(player->region, puuid)) return {202, jobTicketJson(*last)};
  return startFetch(JobRequest::refresh(player->region, puuid), client, now);
}

ApiReply Api::liveGame(const std::string& puuid, std::string_view client) {
  if (!validPuuid(puuid)) return error(400, "INVALID_PUUID", "The player id is not valid.");
  if (auto unusable = riotUnusable()) return *unusable;
  // The player's own region and name: a live game is asked for a player shown.
  const auto player = store_.findPlayerByPuuid(puuid);
  if (!player) return unknownPuuid();
  // Asking Riot costs the client its calls, as a fetch does.
  if (!live_->remembers(player->region, puuid))
    if (const auto wait = clientBudget_.take(client, clock_.now(), kLiveGameCallsAtMost))
      return tooManyFetches(*wait);
  const LiveAnswer answer = live_->find(player->region, puuid);
  switch (answer.outcome) {
  case LiveAnswer::Outcome::inGame:
    return {200, liveGameJson(*answer.game)};
  case LiveAnswer::Outcome::notInGame:
    return error(404, "NOT_IN_GAME", player->riotId.gameName + " is not in a game right now.");
  case LiveAnswer::Outcome::tooBusy: {
    ApiReply reply = error(503, "RIOT_RATE_LIMITED",
                           "The service's Riot API key has used up its rate limit for now, so this game's "
                           "players could not be read. Try again in a moment.");
    reply.headers.emplace_back("Retry-After", "10");
    return reply;
  }
  case LiveAnswer::Outcome::failed:
    break;
  }
  return error(502, "RIOT_UNAVAILABLE", answer.failure);
}

ApiReply Api::health() {
  // Answers while the database is away too: that is when it is asked.
  try {
    store_.checkHealth();
  } catch (const StoreUnavailable& e) {
    logRepeating(std::string("health: database unavailable: ") + e.what());
    return {503, {{"status", "unavailable"}, {"database", "unavailable"}}};
  }
  nlohmann::json budget = nlohmann::json::array();
  for (const BucketUsage& bucket : store_.riotBudgetUsage(clock_.now())) {
    nlohmann::json windows = nlohmann::json::array();
    for (std::size_t i = 0; i < bucket.windows.size(); ++i)
      windows.push_back({{"limit", bucket.windows[i].limit},
                         {"seconds", bucket.windows[i].seconds},
                         {"used", bucket.used[i]}});
    nlohmann::json entry{{"bucket", bucket.key}, {"windows", std::move(windows)}};
    if (bucket.pausedUntil > 0) entry["pausedUntil"] = isoUtc(bucket.pausedUntil);
    budget.push_back(std::move(entry));
  }
  return {200, {{"status", "ok"}, {"database", "ok"}, {"riotBudget", std::move(budget)}}};
}

} // namespace quillmere::service
