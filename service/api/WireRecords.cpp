#include "api/WireRecords.h"

namespace quillmere::service {
namespace {

using nlohmann::json;

json sampleJson(const LpSample& sample) {
  return {{"tier", sample.tier},
          {"rank", sample.rank},
          {"lp", sample.lp},
          {"recordedAt", isoUtc(sample.recordedAt)}};
}

json rankJson(const StandingWithHistory& entry) {
  const Standing& s = entry.standing;
  json history = json::array();
  for (const LpSample& sample : entry.history) history.push_back(sampleJson(sample));
  return {{"queueType", s.queueType}, {"tier", s.tier},     {"rank", s.rank},    {"lp", s.lp},
          {"wins", s.wins},           {"losses", s.losses}, {"history", history}};
}

json matchJson(const MatchSummary& m) {
  return {{"matchId", m.matchId}, {"championName", m.championName},
          {"win", m.win},         {"kills", m.kills},
          {"deaths", m.deaths},   {"assists", m.assists},
          {"cs", m.cs},           {"durationS", m.durationS},
          {"queueId", m.queueId}, {"gameStart", isoUtc(m.gameStart)},
          {"items", m.items}};
}

} // namespace

json profileJson(const Player& player) {
  json ranks = json::array();
  for (const auto& entry : player.ranks) ranks.push_back(rankJson(entry));
  return {{"puuid", player.puuid},
          {"region", player.region},
          {"gameName", player.riotId.gameName},
          {"tagLine", player.riotId.tagLine},
          {"profileIconId", player.profileIconId},
          {"summonerLevel", player.summonerLevel},
          {"lastFetched", isoUtc(player.lastFetched)},
          {"ranks", ranks}};
}

json matchListJson(std::span<const MatchSummary> matches) {
  json list = json::array();
  for (const auto& m : matches) list.push_back(matchJson(m));
  return list;
}

json jobStatusJson(const Job& job) {
  json status{{"jobId", std::to_string(job.id)}, {"status", nameOf(job.state)}};
  if (job.state == JobState::failed) status["error"] = job.error;
  return status;
}

json jobTicketJson(std::int64_t jobId) {
  return {{"jobId", std::to_string(jobId)}};
}

json errorJson(std::string_view code, std::string_view message) {
  return {{"error", {{"code", code}, {"message", message}}}};
}

std::string dumpJson(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace quillmere::service
