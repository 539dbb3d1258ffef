/*
 * Checks the rank history graph against worked examples. Points go in as tier, division and LP,
 * and the tests read back the line's coordinates, the net change, the label and the dates from the
 * drawn tree. One graph is compared as whole markup, so that changes to structure or attributes
 * show up, and the last tests cover too few points and missing dates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HtmlQuery.h"
#include "ui/html/Serialize.h"
#include "ui/views/LpHistoryGraphView.h"

namespace quillmere {
namespace {

using html::childElements;
using html::Element;
using html::findAllByTag;
using html::findByClass;
using html::findByTag;
using html::Node;
using html::textContent;

constexpr const char* kEmptyText =
    "LP history builds up as Quillmere follows this player. Check back after a few games.";

// Midday UTC, so the date reads the same in any zone within eleven hours of it.
LpPoint sample(std::string tier, std::string division, std::int64_t lp,
               std::string recordedAt = "2026-03-05T12:00:00Z") {
  return LpPoint{std::move(tier), std::move(division), lp, std::move(recordedAt)};
}

// Tells a missing element from a missing attribute in the failure message, and takes a null
// pointer so that a failed find does not crash the test. attributeValue is found through its
// argument's namespace.
std::string attr(const Element* element, const char* name) {
  return element ? attributeValue(*element, name).value_or("<none>") : "<no element>";
}

// The expected values follow from a score of 400 per tier, 100 per division and the LP. Gold II
// 60, Gold II 65 and Gold I 0 score 1460, 1465 and 1500, hence +40 LP. The lowest score is drawn
// at y 64 and the highest at y 10, so the middle one lies at 64 - 5/40 * 54 = 57.25, printed as
// 57.3. Points are spread evenly from x 6 to x 254, whatever the time between them. A change of
// zero takes the good class, and a loss is written with U+2212, not a hyphen.
TEST(LpHistoryGraphView, WorkedGraphs) {
  struct Case {
    std::vector<LpPoint> points;
    std::string line;
    std::string change;
    std::string changeClass;
    std::string label;
  };
  const Case cases[] = {
      {{sample("GOLD", "II", 60), sample("GOLD", "II", 65), sample("GOLD", "I", 0)},
       "6.0,64.0 130.0,57.3 254.0,10.0",
       "+40 LP",
       "rate-good",
       "From Gold II 60 LP to Gold I 0 LP"},
      {{sample("GOLD", "IV", 0), sample("GOLD", "IV", 0)}, // both score 1200
       "6.0,64.0 254.0,64.0",
       "+0 LP",
       "rate-good",
       "From Gold IV 0 LP to Gold IV 0 LP"},
      {{sample("PLATINUM", "IV", 10), sample("GOLD", "I", 80)},
       "6.0,10.0 254.0,64.0",
       "\u221230 LP",
       "rate-bad",
       "From Platinum IV 10 LP to Gold I 80 LP"},
      {{sample("SILVER", "II", 0), sample("SILVER", "I", 0), sample("SILVER", "II", 50),
        sample("GOLD", "IV", 0)},
       "6.0,64.0 88.7,37.0 171.3,50.5 254.0,10.0",
       "+200 LP",
       "rate-good",
       "From Silver II 0 LP to Gold IV 0 LP"},
      // A spread of 10 is drawn against a range of 20.
      {{sample("DIAMOND", "I", 90), sample("MASTER", "I", 0)},
       "6.0,64.0 254.0,37.0",
       "+10 LP",
       "rate-good",
       "From Diamond I 90 LP to Master 0 LP"},
      // All apex tiers share one base; a promotion counts its net LP.
      {{sample("MASTER", "I", 100), sample("GRANDMASTER", "I", 100)},
       "6.0,64.0 254.0,64.0",
       "+0 LP",
       "rate-good",
       "From Master 100 LP to Grandmaster 100 LP"},
      {{sample("GOLD", "IV", 90), sample("GOLD", "III", 10)},
       "6.0,64.0 254.0,10.0",
       "+20 LP",
       "rate-good",
       "From Gold IV 90 LP to Gold III 10 LP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Node graph = renderLpHistoryGraph(c.points, "g1");
    EXPECT_EQ(attr(findByTag(graph, "polyline"), "points"), c.line);
    // The filled area is the same line closed along the bottom edge, y 74, below its first and
    // last points.
    EXPECT_EQ(attr(findByTag(graph, "polygon"), "points"), "6,74 " + c.line + " 254,74");
    const Element* caption = findByClass(graph, "lp-graph-caption");
    ASSERT_NE(caption, nullptr);
    const auto spans = childElements(*caption);
    // Stops the test here on a wrong count, because the lines below index both spans.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(textContent(*spans[0]), "LP history");
    EXPECT_EQ(textContent(*spans[1]), c.change);
    EXPECT_EQ(attr(spans[1], "class"), c.changeClass);
    EXPECT_EQ(attr(findByTag(graph, "svg"), "aria-label"), c.label);
  }
}

TEST(LpHistoryGraphView, DrawsTheFirstWorkedGraphWhole) {
  // The last time has fractional seconds, which must still be read as Mar 9. The id passed in
  // appears twice in the output, on the gradient and in the polygon's fill reference, and the two
  // must agree.
  const std::vector<LpPoint> points{sample("GOLD", "II", 60, "2026-03-05T12:00:00Z"),
                                    sample("GOLD", "II", 65, "2026-03-07T12:00:00Z"),
                                    sample("GOLD", "I", 0, "2026-03-09T12:00:00.250Z")};
  EXPECT_EQ(
      html::serialize(renderLpHistoryGraph(points, "lp-history-solo")),
      "<figure class=\"lp-graph\">"
      "<figcaption class=\"lp-graph-caption\"><span>LP history</span><span class=\"rate-good\">+40 LP</span>"
      "</figcaption>"
      "<svg class=\"lp-graph-svg\" viewBox=\"0 0 260 74\" preserveAspectRatio=\"none\" role=\"img\" "
      "aria-label=\"From Gold II 60 LP to Gold I 0 LP\">"
      "<defs><linearGradient id=\"lp-history-solo\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      "<stop offset=\"0\" stop-opacity=\"0.32\"></stop><stop offset=\"1\" stop-opacity=\"0\"></stop>"
      "</linearGradient></defs>"
      "<polygon points=\"6,74 6.0,64.0 130.0,57.3 254.0,10.0 254,74\" "
      "fill=\"url(#lp-history-solo)\"></polygon>"
      "<polyline points=\"6.0,64.0 130.0,57.3 254.0,10.0\" fill=\"none\" stroke-width=\"2\" "
      "stroke-linejoin=\"round\" stroke-linecap=\"round\" vector-effect=\"non-scaling-stroke\"></polyline>"
      // Dots stand at the unrounded centres.
      "<circle class=\"lp-dot\" cx=\"6\" cy=\"64\" r=\"2.2\"><title>Mar 5: Gold II 60 LP</title></circle>"
      "<circle class=\"lp-dot\" cx=\"130\" cy=\"57.25\" r=\"2.2\"><title>Mar 7: Gold II 65 "
      "LP</title></circle>"
      "<circle class=\"lp-dot lp-dot-last\" cx=\"254\" cy=\"10\" r=\"3.5\"><title>Mar 9: Gold I 0 LP</title>"
      "</circle></svg>"
      "<div class=\"lp-graph-axis\"><span>Mar 5</span><span>Mar 9</span></div></figure>");
}

// One point is not enough for a line, so it is treated like none: no figure, caption or gradient
// is drawn.
TEST(LpHistoryGraphView, FewerThanTwoPointsShowOnlyTheEmptyText) {
  for (const std::vector<LpPoint>& points :
       {std::vector<LpPoint>{}, std::vector<LpPoint>{sample("GOLD", "I", 5)}}) {
    EXPECT_EQ(html::serialize(renderLpHistoryGraph(points, "g")),
              std::string("<p class=\"lp-graph-empty\">") + kEmptyText + "</p>");
  }
}

// A time that does not parse still draws its point in place, undated.
TEST(LpHistoryGraphView, AnUnreadableTimeLeavesOnlyItsDateOut) {
  // Scores of 1460, 1480 and 1500 put the middle point halfway, at y 37. The first time is
  // unreadable, the last is absent, and the middle one uses the default date.
  const std::vector<LpPoint> points{sample("GOLD", "II", 60, "yesterday"), sample("GOLD", "II", 80),
                                    LpPoint{"GOLD", "I", 0, std::nullopt}};
  const Node graph = renderLpHistoryGraph(points, "g");
  EXPECT_EQ(attr(findByTag(graph, "polyline"), "points"), "6.0,64.0 130.0,37.0 254.0,10.0");
  const auto titles = findAllByTag(graph, "title");
  ASSERT_EQ(titles.size(), 3u);
  // Without a date the title loses its "Mar 5: " prefix too, colon included.
  EXPECT_EQ(textContent(*titles[0]), "Gold II 60 LP");
  EXPECT_EQ(textContent(*titles[1]), "Mar 5: Gold II 80 LP");
  EXPECT_EQ(textContent(*titles[2]), "Gold I 0 LP");
  // The axis names the first and last points only, so the dated middle point does not fill in for
  // them. Both spans stay, empty.
  const auto dates = childElements(*findByClass(graph, "lp-graph-axis"));
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(textContent(*dates[0]), "");
  EXPECT_EQ(textContent(*dates[1]), "");
}

} // namespace
} // namespace quillmere
