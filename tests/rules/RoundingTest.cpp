/*
 * Pins the two rounding primitives, which treat halves differently: roundHalfUp returns an integer
 * and sends halves towards positive infinity, while fixedDecimals returns text and sends them away
 * from zero. Both work on the exact value of the double, and the tables hold inputs where adding
 * 0.5 or using printf would give another answer.
 */
#include "rules/Rounding.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// Direction matters below zero: -1.5 gives -1 and -59.5 gives -59, whereas -59.6 is past the half
// and gives -60.
TEST(RoundHalfUp, HalvesGoTowardsPositiveInfinity) {
  struct Case {
    double x;
    std::int64_t expected;
  };
  const Case cases[] = {
      {12.5, 13},
      {2.5, 3},
      {-1.5, -1},
      {-59.5, -59},
      {-0.5, 0},
      {-59.6, -60},
      {0.49999999999999994, 0}, // floor(x + 0.5) gives 1
      {-0.49999999999999994, 0},
      {1.4999999999999998, 1},
      {4503599627370497.0, 4503599627370497}, // 2^52 + 1: x + 0.5 rounds up to the next even
      {-4503599627370497.0, -4503599627370497},
      {0.0, 0},
      {7.0, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(roundHalfUp(c.x), c.expected) << c.x;
}

// Converting an out-of-range double or a NaN to an integer is undefined in C++, so these inputs
// need an answer before any cast.
TEST(RoundHalfUp, OutOfRangeSaturatesAndNanIsZero) {
  EXPECT_EQ(roundHalfUp(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(roundHalfUp(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(roundHalfUp(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(roundHalfUp(std::nan("")), 0);
}

// A decimal literal is often not the half it looks like: 1.005 is stored slightly below and gives
// 1.00, while 1.125 is exact and gives 1.13.
TEST(FixedDecimals, RoundsTheExactDoubleWithHalvesAwayFromZero) {
  struct Case {
    double x;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {0.125, 2, "0.13"}, // exact half; printf gives 0.12
      {0.25, 1, "0.3"},   // exact half; printf gives 0.2
      {1.125, 2, "1.13"},
      {6.25, 1, "6.3"},
      {1.005, 2, "1.00"},  // stored as 1.00499...
      {0.95, 1, "0.9"},    // stored as 0.94999...
      {2.675, 2, "2.67"},  // stored as 2.67499...
      {99.95, 1, "100.0"}, // stored as 99.95000...03: carries into a new digit
      {9.996, 2, "10.00"},
      {7.5, 2, "7.50"},
      {0.0, 2, "0.00"},
      {2.0 / 3.0, 2, "0.67"},
      {0.5, 0, "1"},
      {2.5, 0, "3"},
      {3.0, 0, "3"},
      {-0.125, 2, "-0.13"},
      {-0.001, 2, "0.00"}, // no sign on a zero result
      {-0.0, 1, "0.0"},
      {1e21, 1, "1000000000000000000000.0"}, // no exponent, no grouping
      {1234567.25, 1, "1234567.3"},
      {5e-324, 3, "0.000"},
      {0.1, 20, "0.10000000000000000555"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixedDecimals(c.x, c.decimals), c.expected) << c.x << " " << c.decimals;
}

TEST(FixedDecimals, NonFiniteReadsAsZero) {
  EXPECT_EQ(fixedDecimals(std::nan(""), 1), "0.0");
  EXPECT_EQ(fixedDecimals(std::numeric_limits<double>::infinity(), 2), "0.00");
}

} // namespace
} // namespace quillmere
