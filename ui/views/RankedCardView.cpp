#include "ui/views/RankedCardView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "rules/MatchFigures.h"
#include "rules/QueueVocabulary.h"
#include "ui/PageContract.h"
#include "ui/views/LpHistoryGraphView.h"
#include "ui/views/RankEmblemView.h"

namespace quillmere {

using html::el;
using html::Node;
using html::when;

namespace {

constexpr int kEmblemSize = 56;
// One Solo/Duo graph per document, so its gradient id needs no counter.
constexpr std::string_view kSoloGraphId = "lp-history-solo";

std::string lpText(const RankEntry& standing) {
  return std::to_string(standing.lp.value_or(0)) + " LP";
}

Node lpBar(const RankEntry& standing) {
  // Full from 100 LP; a negative LP from the service draws an empty bar, not an invalid width.
  const std::int64_t filled = std::clamp<std::int64_t>(standing.lp.value_or(0), 0, 100);
  return el("div", {{"class", "lp-bar"}, {"role", "img"}, {"aria-label", lpText(standing)}},
            el("span", {{"style", "width: " + std::to_string(filled) + "%"}}));
}

std::vector<Node> standingLines(const RankEntry& standing) {
  const std::int64_t wins = standing.wins.value_or(0);
  const std::int64_t losses = standing.losses.value_or(0);
  const int rate = winRatePercent(static_cast<double>(wins), static_cast<double>(losses));
  std::vector<Node> lines;
  lines.push_back(el("p", {{"class", "rank-tier"}}, tierDisplay(standingOf(standing))));
  lines.push_back(lpBar(standing));
  lines.push_back(el(
      "p", {{"class", "rank-detail"}}, el("span", {{"class", "rank-lp"}}, lpText(standing)),
      el("span", {{"class", "muted"}},
         " " + std::to_string(wins) + "W " + std::to_string(losses) + "L, " + std::to_string(rate) + "%")));
  return lines;
}

Node emblem(RankedQueue queue, const RankEntry* standing, bool failed) {
  if (!standing) return el("span", {{"class", "rank-emblem rank-emblem-empty"}, {"aria-hidden", "true"}});
  return renderRankEmblem(
      {.tier = standing->tier.value_or(""), .size = kEmblemSize, .queue = queue, .failed = failed});
}

Node queueBlock(RankedQueue queue, const RankEntry* standing, bool emblemFailed) {
  const bool soloDuo = queue == RankedQueue::SoloDuo;
  return el("div", {{"class", "rank-block"}, {page::kTierAttribute, tierKey(standing)}},
            el("div", {{"class", "rank"}}, emblem(queue, standing, emblemFailed),
               el("div", {{"class", "rank-info"}},
                  el("h2", {{"class", "rank-queue"}}, rankedQueueLabel(rankedQueueType(queue))),
                  standing ? standingLines(*standing)
                           : std::vector<Node>{el("p", {{"class", "rank-tier"}}, "Unranked")})),
            when(soloDuo && standing != nullptr,
                 [&] { return renderLpHistoryGraph(standing->history, kSoloGraphId); }));
}

} // namespace

Node renderRankedCard(const PlayerProfile& profile, const EmblemFailures& failedEmblems) {
  std::vector<Node> blocks;
  for (RankedQueue queue : kRankedQueues) {
    blocks.push_back(queueBlock(queue, findRank(profile, rankedQueueType(queue)), failedEmblems[queue]));
  }
  return el("section", {{"class", "card"}, {"aria-label", "Ranked"}}, std::move(blocks));
}

} // namespace quillmere
