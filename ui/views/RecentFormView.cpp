/*
 * Turns a newest-first match list into a win-rate caption and a row of bars. One pass counts the
 * wins, and a second walks the list backwards to build the bars. The card function calls form only
 * for a non-empty list, so the rate is not worked out from zero games. The search number passes
 * through unchanged into the bars' keys.
 */
#include "ui/views/RecentFormView.h"

#include <string>

#include "rules/MatchFigures.h"
#include "ui/PageContract.h"

namespace quillmere {

using html::attributeIf;
using html::el;
using html::Node;
using html::when;

namespace {

Node bar(const MatchSummary& match, std::size_t position, std::uint64_t searchNumber) {
  // A match with no recorded result counts as a loss, as it does in the totals in form, so bars
  // and caption agree.
  const bool win = match.win.value_or(false);
  // Search 3 and match id "A1" give the key "bar-3-A1". Without an id no key is set, as such bars
  // would share "bar-3-".
  return el("span",
            {{"class", win ? "form-bar form-bar-win" : "form-bar form-bar-loss"},
             {"style", "--i: " + std::to_string(position)},
             {"title", std::string(win ? "Victory" : "Defeat") + " as " + match.championName.value_or("")},
             attributeIf(match.matchId.has_value(), page::kKeyAttribute,
                         "bar-" + std::to_string(searchNumber) + "-" + match.matchId.value_or(""))});
}

Node form(const std::vector<MatchSummary>& matches, std::uint64_t searchNumber) {
  std::size_t wins = 0;
  for (const MatchSummary& match : matches) wins += match.win.value_or(false) ? 1 : 0;
  const std::string n = std::to_string(matches.size());
  const std::string w = std::to_string(wins);
  const std::string l = std::to_string(matches.size() - wins);
  // Takes wins and losses, not wins and total: 7 wins in 10 games pass 7 and 3.
  const int rate = winRatePercent(static_cast<double>(wins), static_cast<double>(matches.size() - wins));

  std::vector<Node> bars; // oldest first: the service sends the newest first
  bars.reserve(matches.size());
  // With three matches, i = 0 reads index 2 and i = 2 reads index 0, so i counts from the left.
  for (std::size_t i = 0; i < matches.size(); ++i)
    bars.push_back(bar(matches[matches.size() - 1 - i], i, searchNumber));

  return el(
      "figure", {{"class", "form"}},
      el("figcaption", {{"class", "form-caption"}},
         el("span", {{"class", "form-rate"}}, std::to_string(rate) + "%"),
         el("span", {{"class", "muted"}}, "win rate in the last " + n + " games (" + w + "W " + l + "L)")),
      el("div",
         {{"class", "form-bars"},
          {"role", "img"},
          {"aria-label", "Last " + n + " games: " + w + " wins and " + l + " losses"}},
         std::move(bars)));
}

} // namespace

Node renderRecentFormCard(const std::vector<MatchSummary>& matches, std::uint64_t searchNumber) {
  // Without matches the card keeps its frame and shows nothing in it.
  return el("section", {{"class", "card"}, {"aria-label", "Recent form"}},
            when(!matches.empty(), [&] { return form(matches, searchNumber); }));
}

} // namespace quillmere
