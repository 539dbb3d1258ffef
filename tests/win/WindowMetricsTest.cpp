/*
 * Pins down the scaling by dpi / 96 with rounding to the nearest pixel.
 */
#include "src/win/WindowMetrics.h"

#include <gtest/gtest.h>

namespace quillmere::win {
namespace {

TEST(WindowMetricsTest, ScalesLogicalPixelsToTheMonitorsDpi) {
  struct Case {
    int logical;
    unsigned dpi;
    int device;
  };
  // 1 at 144 dpi is 1.5 and gives 2; 3 at 120 is 3.75 and gives 4.
  const Case cases[] = {
      {1100, 96, 1100}, {800, 96, 800},    {1100, 120, 1375}, {800, 144, 1200}, {720, 168, 1260},
      {500, 120, 625},  {1100, 192, 2200}, {1, 144, 2},       {3, 120, 4},      {0, 144, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(toDevicePixels(c.logical, c.dpi), c.device) << c.logical << " at " << c.dpi;
}

} // namespace
} // namespace quillmere::win
