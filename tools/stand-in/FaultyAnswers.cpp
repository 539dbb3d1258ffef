#include "FaultyAnswers.h"

#include <string>

namespace quillmere::standin {
namespace {

// Written out as raw text: these are the exact bytes on the wire, numbers
// that no JSON library would write this way included.
constexpr std::string_view kPlainProfile =
    R"({"puuid":"faulty-plain","region":"euw1","gameName":"faulty","tagLine":"EUW","profileIconId":29,)"
    R"("summonerLevel":30,"lastFetched":"2026-12-13T10:00:00Z","ranks":[]})";

constexpr std::string_view kNullsPuuid = "faulty-nulls";
constexpr std::string_view kNullsProfile =
    R"({"puuid":"faulty-nulls","region":null,"gameName":null,"tagLine":null,"profileIconId":null,)"
    R"("summonerLevel":null,"lastFetched":null,"ranks":[null,)"
    R"({"queueType":"RANKED_SOLO_5x5","tier":null,"rank":null,"lp":null,"wins":null,"losses":null,)"
    R"("history":[null,{"tier":null,"rank":null,"lp":null,"recordedAt":null}]},)"
    R"({"queueType":"RANKED_FLEX_SR","tier":"GOLD","rank":"II","lp":null,"wins":null,"losses":null,"history":null}]})";
constexpr std::string_view kNullsMatches =
    R"([null,{"matchId":null,"championName":null,"win":null,"kills":null,"deaths":null,"assists":null,)"
    R"("cs":null,"durationS":null,"queueId":null,"gameStart":null,"items":[null,0]},)"
    R"({"matchId":"nulls-2","championName":"Ahri","win":true,"kills":3,"deaths":null,"assists":null,)"
    R"("cs":null,"durationS":null,"queueId":420,"gameStart":null,"items":null}])";

// 2^63 - 1 and -2^63 are the ends of a 64-bit count; 1e300 and 20-digit ids
// fit no count at all.
constexpr std::string_view kBigNumbersPuuid = "faulty-bignumbers";
constexpr std::string_view kBigNumbersProfile =
    R"({"puuid":"faulty-bignumbers","region":"euw1","gameName":"bignumbers","tagLine":"EUW",)"
    R"("profileIconId":-1,"summonerLevel":1e300,"lastFetched":"2026-12-13T10:00:00Z","ranks":[)"
    R"({"queueType":"RANKED_SOLO_5x5","tier":"GOLD","rank":"II","lp":-15,)"
    R"("wins":9223372036854775807,"losses":1e300,"history":[)"
    R"({"tier":"IRON","rank":"IV","lp":-9223372036854775808,"recordedAt":"2026-12-01T10:00:00Z"},)"
    R"({"tier":"CHALLENGER","rank":"I","lp":9223372036854775807,"recordedAt":"2026-12-02T10:00:00Z"},)"
    R"({"tier":"GOLD","rank":"II","lp":-15,"recordedAt":"2026-12-03T10:00:00Z"}]},)"
    R"({"queueType":"RANKED_FLEX_SR","tier":"SILVER","rank":"I","lp":12345678901234567890,)"
    R"("wins":-4,"losses":-6}]})";
constexpr std::string_view kBigNumbersMatches =
    R"([{"matchId":"big-1","championName":"Ahri","win":true,"kills":1e300,"deaths":-3,)"
    R"("assists":9223372036854775807,"cs":-1,"durationS":1e300,"queueId":12345678901234567890,)"
    R"("gameStart":"2026-12-13T09:00:00Z","items":[1e300,-1,18446744073709551615,3153]},)"
    R"({"matchId":"big-2","championName":"Ahri","win":false,"kills":9223372036854775807,"deaths":0,)"
    R"("assists":9223372036854775807,"cs":9223372036854775807,"durationS":-60,"queueId":-420,)"
    R"("gameStart":"2026-12-13T08:00:00Z","items":[]},)"
    R"({"matchId":"big-3","championName":"Lux","win":true,"kills":5,"deaths":-9223372036854775808,)"
    R"("assists":2,"cs":180,"durationS":1e-300,"queueId":420,"gameStart":"2026-12-13T07:00:00Z",)"
    R"("items":[3153]}])";

// Past the client's bound on bodies.
constexpr std::size_t kHugeBytes = std::size_t{5} * 1024 * 1024;

Reply json(int status, std::string_view body) {
  Reply reply;
  reply.status = status;
  reply.body = body;
  return reply;
}

Reply hugeProfile() {
  Reply reply;
  reply.body = R"({"puuid":"faulty-huge","gameName":")" + std::string(kHugeBytes, 'x') + R"("})";
  return reply;
}

Reply hugeErrorPage() {
  Reply reply;
  reply.status = 502;
  reply.contentType = "text/html; charset=utf-8";
  reply.body = "<!DOCTYPE html>\n<html><body><p>" + std::string(kHugeBytes, 'x') + "</p></body></html>\n";
  return reply;
}

} // namespace

std::optional<Reply> faultyLookup(Scenario scenario, std::chrono::milliseconds silentDelay) {
  switch (scenario) {
  case Scenario::EmptyBody:
    return json(200, "");
  case Scenario::Truncated:
    return json(200, kPlainProfile.substr(0, kPlainProfile.size() / 2));
  case Scenario::WrongShape:
    return json(200, "[" + std::string(kPlainProfile) + "]");
  case Scenario::Nulls:
    return json(200, kNullsProfile);
  case Scenario::BigNumbers:
    return json(200, kBigNumbersProfile);
  case Scenario::HugeBody:
    return hugeProfile();
  case Scenario::HugeError:
    return hugeErrorPage();
  case Scenario::CutOff: {
    auto reply = json(200, kPlainProfile);
    reply.cutAfter = kPlainProfile.size() / 2;
    return reply;
  }
  case Scenario::Silent: {
    auto reply = json(200, kPlainProfile);
    reply.delay = silentDelay;
    return reply;
  }
  default:
    return std::nullopt;
  }
}

std::optional<Reply> faultyMatches(std::string_view puuid) {
  if (puuid == kNullsPuuid) return json(200, kNullsMatches);
  if (puuid == kBigNumbersPuuid) return json(200, kBigNumbersMatches);
  return std::nullopt;
}

} // namespace quillmere::standin
