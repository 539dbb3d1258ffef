/*
 * Pins the figures shown for a match or a record, through tables of inputs and expected texts,
 * percentages or grades. Each table mixes ordinary values with the edges where rounding, a zero
 * divisor or a negative input decides the answer. The inputs are streamed into the failure
 * message, so a failing row can be found without a debugger.
 */
#include "rules/MatchFigures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillmere {
namespace {

// 1 win in 8 games is 12.5 and gives 13; 1 in 40 is 2.5 and gives 3. No games at all gives 0
// instead of dividing by zero.
TEST(WinRatePercent, RoundsHalvesUp) {
  const std::tuple<double, double, int> cases[] = {
      {0, 0, 0},  {1, 2, 33},   {2, 1, 67}, {1, 7, 13},   {3, 5, 38},
      {1, 39, 3}, {45, 40, 53}, {0, 12, 0}, {12, 0, 100}, {7, 1, 88}, // 87.5
  };
  for (const auto& [wins, losses, percent] : cases)
    EXPECT_EQ(winRatePercent(wins, losses), percent) << wins << "-" << losses;
}

// The ratio is kills plus assists over deaths: (1 + 8) / 8 is 1.125 and reads 1.13. Zero deaths
// reads Perfect even with no kills or assists.
TEST(KdaText, TwoDecimalsOrPerfect) {
  const std::tuple<double, double, double, const char*> cases[] = {
      {10, 2, 5, "7.50"},   {7, 4, 12, "4.75"},   {4, 3, 3, "2.33"},
      {2, 3, 0, "0.67"},    {1, 8, 8, "1.13"},    {0, 5, 0, "0.00"},
      {3, 0, 0, "Perfect"}, {0, 0, 0, "Perfect"}, {2.5, 0.5, 1.5, "8.00"}, // per-game averages
  };
  for (const auto& [k, d, a, text] : cases) EXPECT_EQ(kdaText(k, d, a), text) << k << "/" << d << "/" << a;
}

// Ratios of 8, 5, 3.5, 2.5 and 1.5 already earn the higher grade. Without deaths there is no
// ratio: kills plus assists of 4 or less stay Epic here, while 3 + 2 reaches Legendary.
TEST(KdaGrade, BoundsAreInclusive) {
  const std::tuple<double, double, double, KdaGrade> cases[] = {
      {10, 2, 6, KdaGrade::Legendary}, // 8
      {9, 2, 6, KdaGrade::Epic},       // 7.5
      {5, 1, 0, KdaGrade::Epic},       // 5
      {4, 1, 0, KdaGrade::Rare},       // 4
      {4, 2, 3, KdaGrade::Rare},       // 3.5
      {3, 1, 0, KdaGrade::Uncommon},   // 3
      {3, 2, 2, KdaGrade::Uncommon},   // 2.5
      {1, 2, 2, KdaGrade::Common},     // 1.5
      {1, 3, 3, KdaGrade::Poor},       // 1.33
      {0, 5, 0, KdaGrade::Poor},       {0, 0, 0, KdaGrade::Epic},
      {2, 0, 2, KdaGrade::Epic},       {3, 0, 2, KdaGrade::Legendary},
  };
  // Comparing keys makes a failure print a word. This relies on each grade having its own key,
  // which the next test pins.
  for (const auto& [k, d, a, grade] : cases)
    EXPECT_EQ(kdaGradeKey(kdaGrade(k, d, a)), kdaGradeKey(grade)) << k << "/" << d << "/" << a;
}

TEST(KdaGrade, KeysAndLabels) {
  const std::tuple<KdaGrade, const char*, const char*> cases[] = {
      {KdaGrade::Poor, "poor", "Poor"},
      {KdaGrade::Common, "common", "Common"},
      {KdaGrade::Uncommon, "uncommon", "Uncommon"},
      {KdaGrade::Rare, "rare", "Rare"},
      {KdaGrade::Epic, "epic", "Epic"},
      {KdaGrade::Legendary, "legendary", "Legendary"},
  };
  for (const auto& [grade, key, label] : cases) {
    EXPECT_EQ(kdaGradeKey(grade), key);
    EXPECT_EQ(kdaGradeLabel(grade), label);
  }
}

// Length is in seconds: 25 in 240 is 25 / 4 = 6.25, shown as 6.3.
TEST(CsPerMinute, OneDecimalAndZeroForNoLength) {
  const std::tuple<double, double, const char*> cases[] = {
      {200, 1800, "6.7"}, {25, 240, "6.3"},  {187, 1925, "5.8"},  {0, 1500, "0.0"},
      {150, 0, "0.0"},    {150, -60, "0.0"}, {300, 1200, "15.0"},
  };
  for (const auto& [cs, length, text] : cases)
    EXPECT_EQ(csPerMinute(cs, length), text) << cs << " in " << length;
}

// Fractions of a second are cut, not rounded, so 119.999 stays 1:59. Minutes run past 60: 3725 is
// 62 * 60 + 5.
TEST(DurationText, MinutesAndPaddedSecondsWithoutHours) {
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},     {59, "0:59"},   {60, "1:00"},      {605, "10:05"}, {1925, "32:05"},
      {3725, "62:05"}, {65.7, "1:05"}, {119.999, "1:59"}, {-5, "0:00"}, // not a length: shown as nothing
                                                                        // played
  };
  for (const auto& [length, text] : cases) EXPECT_EQ(durationText(length), text) << length;
}

// INT64_MIN has no positive counterpart in 64 bits, so negating it before grouping would overflow.
TEST(GroupedCount, CommasBetweenThousandsAndNoneInFront) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},          {999, "999"},   {1000, "1,000"},        {23456, "23,456"},
      {-1200, "-1,200"}, {-999, "-999"}, {1234567, "1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(groupedCount(count), text) << count;
}

} // namespace
} // namespace quillmere
