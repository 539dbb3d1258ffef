#include "ui/views/LpHistoryGraphView.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "rules/LpHistoryGraph.h"
#include "rules/QueueVocabulary.h"
#include "rules/RelativeTime.h"

namespace quillmere {

using html::el;
using html::Node;

namespace {

constexpr std::string_view kEmptyText =
    "LP history builds up as Quillmere follows this player. Check back after a few games.";

// The shortest text that reads back as the same double: dot centres are unrounded.
std::string exactNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string standingText(const LpPoint& point) {
  return tierDisplay(standingOf(point)) + " " + std::to_string(point.lp.value_or(0)) + " LP";
}

// "Mar 5"; nothing when the time does not parse, so the point is drawn undated.
std::optional<std::string> dateOf(const LpPoint& point) {
  const auto instant = point.recordedAt ? parseIsoInstant(*point.recordedAt) : std::nullopt;
  if (!instant) return std::nullopt;
  return shortMonthDay(*instant);
}

Node caption(std::int64_t change) {
  return el("figcaption", {{"class", "lp-graph-caption"}}, el("span", {}, "LP history"),
            el("span", {{"class", change >= 0 ? "rate-good" : "rate-bad"}}, lpChangeText(change)));
}

Node gradient(std::string_view graphId) {
  // Colours come from the stylesheet (--tier); only the opacities are the drawing's own.
  return el("defs", {},
            el("linearGradient",
               {{"id", std::string(graphId)}, {"x1", "0"}, {"y1", "0"}, {"x2", "0"}, {"y2", "1"}},
               el("stop", {{"offset", "0"}, {"stop-opacity", "0.32"}}),
               el("stop", {{"offset", "1"}, {"stop-opacity", "0"}})));
}

std::vector<Node> dots(std::span<const LpPoint> history, const LpGraphGeometry& geometry) {
  std::vector<Node> circles;
  for (std::size_t i = 0; i < history.size(); ++i) {
    const LpGraphDot& dot = geometry.dots[i];
    const bool last = i + 1 == history.size();
    const auto date = dateOf(history[i]);
    circles.push_back(el("circle",
                         {{"class", last ? "lp-dot lp-dot-last" : "lp-dot"},
                          {"cx", exactNumber(dot.cx)},
                          {"cy", exactNumber(dot.cy)},
                          {"r", exactNumber(dot.r)}},
                         el("title", {}, (date ? *date + ": " : std::string()) + standingText(history[i]))));
  }
  return circles;
}

Node drawing(std::span<const LpPoint> history, const LpGraphGeometry& geometry, std::string_view graphId) {
  const std::string label = "From " + standingText(history.front()) + " to " + standingText(history.back());
  return el("svg",
            {{"class", "lp-graph-svg"},
             {"viewBox", "0 0 260 74"},
             {"preserveAspectRatio", "none"},
             {"role", "img"},
             {"aria-label", label}},
            gradient(graphId),
            el("polygon", {{"points", geometry.areaPoints}, {"fill", "url(#" + std::string(graphId) + ")"}}),
            el("polyline", {{"points", geometry.linePoints},
                            {"fill", "none"},
                            {"stroke-width", "2"},
                            {"stroke-linejoin", "round"},
                            {"stroke-linecap", "round"},
                            {"vector-effect", "non-scaling-stroke"}}),
            dots(history, geometry));
}

Node axis(std::span<const LpPoint> history) {
  return el("div", {{"class", "lp-graph-axis"}}, el("span", {}, dateOf(history.front()).value_or("")),
            el("span", {}, dateOf(history.back()).value_or("")));
}

} // namespace

Node renderLpHistoryGraph(std::span<const LpPoint> history, std::string_view graphId) {
  if (!hasLpGraph(history)) return el("p", {{"class", "lp-graph-empty"}}, kEmptyText);
  const LpGraphGeometry geometry = lpGraphGeometry(history);
  return el("figure", {{"class", "lp-graph"}}, caption(geometry.change), drawing(history, geometry, graphId),
            axis(history));
}

} // namespace quillmere
