/*
 * Lists champions in the order received, one row each, with per-game KDA and win rate derived from
 * the totals in their stats. No sorting or trimming happens here, so the caller decides both order
 * and length. The static-data version affects only the icons; the text is complete without it.
 */
#include "ui/views/TopChampionsView.h"

#include <algorithm>

#include "rules/MatchFigures.h"
#include "rules/StaticData.h"

namespace quillmere {

using html::el;
using html::Node;
using html::when;

namespace {

// The KDA of the per-game averages, which may differ in the last digit from
// the ratio of the totals.
std::string averageKdaText(const ChampionStats& champion) {
  // The floor of 1 prevents division by zero when no games are recorded. As a double it also keeps
  // fractions: 10 kills in 4 games give 2.5, not 2.
  const double games = std::max(champion.games, 1);
  return kdaText(static_cast<double>(champion.kills) / games, static_cast<double>(champion.deaths) / games,
                 static_cast<double>(champion.assists) / games);
}

Node championRow(const ChampionStats& champion, const std::optional<std::string>& version) {
  // The second argument is losses, so 6 wins in 10 games pass 6 and 4. A rate of exactly 50 gets
  // the good style below.
  const int rate = winRatePercent(champion.wins, champion.games - champion.wins);
  return el("li", {{"class", "champion"}},
            when(version.has_value(),
                 [&] {
                   // Dereferencing version relies on the has_value condition above. The empty alt
                   // marks the icon as decorative, since the name follows as text.
                   return el("img", {{"src", championIconUrl(*version, champion.championName)},
                                     {"alt", ""},
                                     {"width", "36"},
                                     {"height", "36"}});
                 }),
            el("div", {{"class", "champion-name"}}, el("p", {}, champion.championName),
               el("p", {{"class", "muted"}}, averageKdaText(champion) + " KDA")),
            el("div", {{"class", "champion-rate"}},
               el("p", {{"class", rate >= 50 ? "rate-good" : "rate-bad"}}, std::to_string(rate) + "%"),
               el("p", {{"class", "muted"}},
                  std::to_string(champion.games) + (champion.games == 1 ? " game" : " games"))));
}

} // namespace

std::optional<Node> renderTopChampionsCard(const std::vector<ChampionStats>& champions,
                                           const std::optional<std::string>& version) {
  if (champions.empty()) return std::nullopt;
  std::vector<Node> rows;
  rows.reserve(champions.size());
  for (const ChampionStats& champion : champions) rows.push_back(championRow(champion, version));
  // The section takes its accessible name from the heading's id, so the two strings must stay
  // equal and the id unique on the page.
  return el("section", {{"class", "card"}, {"aria-labelledby", "champions-heading"}},
            el("h2", {{"id", "champions-heading"}, {"class", "card-heading"}}, "Top champions"),
            el("ul", {{"class", "champions"}}, std::move(rows)));
}

} // namespace quillmere
