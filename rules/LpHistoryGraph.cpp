/*
 * Turns LP samples into SVG-style point strings and dots. Each sample is folded into a single
 * score, the scores are scaled between their lowest and highest, and the same coordinates feed
 * both the line text and the dots. hasLpGraph is the gate: lpGraphGeometry has to be called with
 * two samples or more.
 */
#include "rules/LpHistoryGraph.h"

#include <algorithm>
#include <limits>

#include "rules/QueueVocabulary.h"
#include "rules/Rounding.h"

namespace quillmere {
namespace {

constexpr double kLeft = 6;
constexpr double kPlotWidth = 248; // the last point stands at 254
constexpr double kBottom = 64;
constexpr double kPlotHeight = 54; // the highest score stands at 10
constexpr double kSmallestRange = 20;
constexpr double kDotRadius = 2.2;
constexpr double kLastDotRadius = 3.5;

std::string point(double x, double y) {
  return fixedDecimals(x, 1) + "," + fixedDecimals(y, 1);
}

// Scores come from unchecked LP; a difference of two extremes must not overflow.
std::int64_t difference(std::int64_t last, std::int64_t first) {
  // Overflow needs opposite signs, so comparing the two scores tells which limit applies.
  std::int64_t change = 0;
  if (__builtin_sub_overflow(last, first, &change))
    return last > first ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return change;
}

} // namespace

bool hasLpGraph(std::span<const LpPoint> history) {
  return history.size() >= 2;
}

LpGraphGeometry lpGraphGeometry(std::span<const LpPoint> history) {
  std::vector<std::int64_t> scores;
  scores.reserve(history.size());
  for (const LpPoint& sample : history) scores.push_back(lpScore(standingOf(sample)));
  // These are iterators, so an empty history would leave nothing to dereference.
  const auto [lowest, highest] = std::minmax_element(scores.begin(), scores.end());
  const double min = static_cast<double>(*lowest);
  // The floor on the range keeps small changes small and avoids dividing by zero when all scores
  // match. Scores 100 and 105 use a range of 20, so the second point stands at 64 - 5/20 * 54 =
  // 50.5.
  const double range = std::max(static_cast<double>(*highest) - min, kSmallestRange);
  // A single sample would make this 0 and the x position below 0/0.
  const double last = static_cast<double>(scores.size() - 1);

  LpGraphGeometry graph;
  graph.change = difference(scores.back(), scores.front());
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const double x = kLeft + (static_cast<double>(i) / last) * kPlotWidth;
    const double y = kBottom - ((static_cast<double>(scores[i]) - min) / range) * kPlotHeight;
    if (i > 0) graph.linePoints += ' ';
    graph.linePoints += point(x, y);
    graph.dots.push_back({x, y, i + 1 == scores.size() ? kLastDotRadius : kDotRadius});
  }
  // The corners repeat the x of the first and last points, 6 and 254, so they must change along
  // with kLeft and kPlotWidth.
  graph.areaPoints = "6,74 " + graph.linePoints + " 254,74";
  return graph;
}

std::string lpChangeText(std::int64_t change) {
  // The magnitude as unsigned, so the most negative score change has one too.
  const std::uint64_t magnitude =
      change < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(change) : static_cast<std::uint64_t>(change);
  return (change < 0 ? "\u2212" : "+") + std::to_string(magnitude) + " LP";
}

} // namespace quillmere
