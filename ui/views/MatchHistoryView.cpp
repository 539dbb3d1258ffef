#include "ui/views/MatchHistoryView.h"

#include "rules/MatchFigures.h"
#include "rules/QueueVocabulary.h"
#include "rules/RelativeTime.h"
#include "rules/StaticData.h"
#include "ui/PageContract.h"

namespace quillmere {

using html::attributeIf;
using html::el;
using html::Node;
using html::when;

namespace {

Node championCell(const MatchSummary& match, const std::optional<std::string>& version) {
  const std::string champion = match.championName.value_or("");
  return el("div", {{"class", "match-champion"}}, when(version.has_value(), [&] {
              return el("img", {{"src", championIconUrl(*version, champion)},
                                {"alt", champion},
                                {"width", "48"},
                                {"height", "48"}});
            }));
}

Node resultCell(const MatchSummary& match, std::int64_t nowMs) {
  const std::string gameStart = match.gameStart.value_or("");
  return el("div", {{"class", "match-result"}},
            el("p", {{"class", "match-outcome"}}, match.win.value_or(false) ? "Victory" : "Defeat"),
            el("p", {{"class", "match-queue"}},
               queueName(match.queueId) + ", " + durationText(match.durationS.value_or(0))),
            el("p", {{"class", "match-queue"}},
               el("time", {attributeIf(match.gameStart.has_value(), "datetime", gameStart)},
                  relativeTimeText(gameStart, nowMs))));
}

Node kdaCell(const MatchSummary& match) {
  const std::int64_t kills = match.kills.value_or(0);
  const std::int64_t deaths = match.deaths.value_or(0);
  const std::int64_t assists = match.assists.value_or(0);
  // The rules take counts as doubles; service counts are far below 2^53.
  const auto k = static_cast<double>(kills), d = static_cast<double>(deaths),
             a = static_cast<double>(assists);
  const KdaGrade grade = kdaGrade(k, d, a);
  auto slash = [] { return el("span", {{"class", "slash"}}, "/"); };
  return el("div", {{"class", "match-kda"}, {"data-quality", std::string(kdaGradeKey(grade))}},
            el("p", {{"class", "match-score"}}, std::to_string(kills), slash(), std::to_string(deaths),
               slash(), std::to_string(assists)),
            el("p", {{"class", "match-sub"}}, kdaText(k, d, a) + " KDA",
               el("span", {{"class", "quality-badge"}}, kdaGradeLabel(grade))));
}

Node csCell(const MatchSummary& match) {
  const std::int64_t cs = match.cs.value_or(0);
  return el("div", {{"class", "match-cs"}}, el("p", {{"class", "match-stat"}}, std::to_string(cs) + " CS"),
            el("p", {{"class", "match-sub"}},
               csPerMinute(static_cast<double>(cs), match.durationS.value_or(0)) + "/min"));
}

// Every entry keeps its slot, by position: an empty item (0 or absent) or an
// unknown version leaves the slot empty.
Node itemSlots(const MatchSummary& match, const std::optional<std::string>& version) {
  std::vector<Node> slots;
  slots.reserve(match.items.size());
  for (const std::optional<std::int64_t>& item : match.items) {
    const bool drawn = version.has_value() && item.value_or(0) != 0;
    slots.push_back(el(
        "li", {{"class", "item-slot"}}, when(drawn, [&] {
          return el("img",
                    {{"src", itemIconUrl(*version, *item)}, {"alt", ""}, {"width", "24"}, {"height", "24"}});
        })));
  }
  return el("ul", {{"class", "match-items"}, {"aria-label", "Items"}}, std::move(slots));
}

Node matchRow(const MatchSummary& match, const std::optional<std::string>& version, std::int64_t nowMs) {
  // Kept rows keep their images; the prefix keeps these keys apart from the form bars'.
  return el(
      "li",
      {{"class", match.win.value_or(false) ? "match match-win" : "match match-loss"},
       attributeIf(match.matchId.has_value(), page::kKeyAttribute, "match-" + match.matchId.value_or(""))},
      championCell(match, version), resultCell(match, nowMs), kdaCell(match), csCell(match),
      itemSlots(match, version));
}

} // namespace

Node renderMatchHistory(const std::vector<MatchSummary>& matches, const std::optional<std::string>& version,
                        std::int64_t nowMs) {
  if (matches.empty())
    return el("p", {{"class", "empty"}}, "No matches found. Play a game and press Update.");
  std::vector<Node> rows;
  rows.reserve(matches.size());
  for (const MatchSummary& match : matches) rows.push_back(matchRow(match, version, nowMs));
  return el("section", {{"aria-labelledby", "matches-heading"}},
            el("h2", {{"id", "matches-heading"}, {"class", "section-heading"}}, "Match history"),
            el("ol", {{"class", "matches"}}, std::move(rows)));
}

} // namespace quillmere
