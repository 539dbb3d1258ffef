#include "ui/views/MatchHistoryView.h"

#include "rules/MatchFigures.h"
#include "rules/QueueVocabulary.h"
#include "rules/RelativeTime.h"
#include "rules/StaticData.h"
#include "ui/PageContract.h"
#include "ui/views/ItemSlots.h"
#include "ui/views/MatchDetailView.h"

namespace quillmere {

using html::attributeIf;
using html::el;
using html::flag;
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

// A button laid over the whole row opens and closes it, so that the row's
// own cells stay as they are. It has no text of its own: its label names
// the game for a screen reader.
Node toggle(const MatchSummary& match, bool open) {
  const std::string& id = *match.matchId;
  const std::string label = std::string(match.win.value_or(false) ? "Victory" : "Defeat") + " with " +
                            match.championName.value_or("an unknown champion") + ": both teams";
  return el("button", {{"type", "button"},
                       {"class", "match-toggle"},
                       {"aria-expanded", open ? "true" : "false"},
                       attributeIf(open, "aria-controls", matchDetailId(id)),
                       {"aria-label", label},
                       {page::kActionAttribute, page::kToggleMatchAction},
                       {page::kValueAttribute, id}});
}

Node matchRow(const MatchSummary& match, const MatchHistoryInputs& in, std::int64_t nowMs) {
  const OpenMatch* open = nullptr;
  if (match.matchId) {
    const auto found = in.openMatches.find(*match.matchId);
    if (found != in.openMatches.end()) open = &found->second;
  }
  // Kept rows keep their images; the prefix keeps these keys apart from the form bars'.
  return el(
      "li",
      {{"class", match.win.value_or(false) ? "match match-win" : "match match-loss"},
       attributeIf(match.matchId.has_value(), page::kKeyAttribute, "match-" + match.matchId.value_or(""))},
      championCell(match, in.version), resultCell(match, nowMs), kdaCell(match), csCell(match),
      itemList(match.items, in.version, "match-items", 24),
      when(match.matchId.has_value(), [&] { return toggle(match, open != nullptr); }),
      when(open != nullptr,
           [&] { return renderMatchDetail(*match.matchId, *open, in.version, in.searchedPuuid); }));
}

// Under the rows while the service may hold older games; it stays, disabled,
// while they load, so that the focus can come back to it.
std::vector<Node> showMore(const OlderMatches& older) {
  std::vector<Node> parts;
  if (older.error)
    parts.push_back(
        el("p", {{"class", "status status-error match-more-error"}, {"role", "alert"}}, *older.error));
  if (!older.exhausted)
    parts.push_back(el("button",
                       {{"type", "button"},
                        {"class", "button match-more"},
                        {page::kActionAttribute, page::kShowMoreAction},
                        flag("disabled", older.loading)},
                       older.loading ? "Loading\u2026" : "Show more"));
  return parts;
}

} // namespace

Node renderMatchHistory(const MatchHistoryInputs& in, std::int64_t nowMs) {
  if (in.matches.empty() && in.older.rows.empty())
    return el("p", {{"class", "empty"}}, "No matches found. Play a game and press Update.");
  std::vector<Node> rows;
  rows.reserve(in.matches.size() + in.older.rows.size());
  for (const auto* list : {&in.matches, &in.older.rows})
    for (const MatchSummary& match : *list) rows.push_back(matchRow(match, in, nowMs));
  return el("section", {{"aria-labelledby", "matches-heading"}},
            el("h2", {{"id", "matches-heading"}, {"class", "section-heading"}}, "Match history"),
            el("ol", {{"class", "matches"}}, std::move(rows)), showMore(in.older));
}

Node renderMatchHistory(const std::vector<MatchSummary>& matches, const std::optional<std::string>& version,
                        std::int64_t nowMs) {
  return renderMatchHistory({.matches = matches, .version = version}, nowMs);
}

} // namespace quillmere
