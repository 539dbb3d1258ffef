#pragma once
// The LP history graph's geometry: samples placed in a 260 x 74 view box,
// left to right in list order, heights from their LP scores.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Records.h"

namespace quillmere {

inline constexpr double kLpGraphWidth = 260;
inline constexpr double kLpGraphHeight = 74;

struct LpGraphDot {
  double cx = 0; // unrounded, unlike the line points
  double cy = 0;
  double r = 0;
};

struct LpGraphGeometry {
  std::string linePoints; // "6.0,64.0 130.0,57.3 254.0,10.0"
  std::string areaPoints; // the line closed along the bottom: "6,74 ... 254,74"
  std::vector<LpGraphDot> dots;
  std::int64_t change = 0; // last score minus first
};

// Fewer than two points have no graph.
[[nodiscard]] bool hasLpGraph(std::span<const LpPoint> history);

// Needs at least two points (hasLpGraph).
[[nodiscard]] LpGraphGeometry lpGraphGeometry(std::span<const LpPoint> history);

// "+40 LP", "+0 LP", "−30 LP" (with U+2212, not a hyphen).
[[nodiscard]] std::string lpChangeText(std::int64_t change);

} // namespace quillmere
