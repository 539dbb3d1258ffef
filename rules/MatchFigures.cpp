/*
 * Computes the per-game figures as numbers, grades or finished text. The functions share no state
 * and can be called in any order; each one settles its zero or out-of-range input before it
 * divides or converts. The grade texts come from one table indexed by the enum value.
 */
#include "rules/MatchFigures.h"

#include <array>
#include <cmath>
#include <limits>

#include "rules/Rounding.h"

namespace quillmere {

int winRatePercent(double wins, double losses) {
  const double total = wins + losses;
  // No games would give 0/0 below.
  if (total == 0) return 0;
  // Division first, then the scaling: the order decides the exact halves.
  const std::int64_t percent = roundHalfUp(wins / total * 100);
  // Clamped before the cast, since the 64-bit percentage may not fit an int.
  if (percent > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (percent < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(percent);
}

std::string kdaText(double kills, double deaths, double assists) {
  if (deaths == 0) return "Perfect";
  return fixedDecimals((kills + assists) / deaths, 2);
}

KdaGrade kdaGrade(double kills, double deaths, double assists) {
  // A game without deaths has no ratio, so kills plus assists decide: 3 and 2 give Legendary, 0
  // and 0 still give Epic.
  if (deaths == 0) return kills + assists >= 5 ? KdaGrade::Legendary : KdaGrade::Epic;
  // The unrounded ratio is graded, so 7.999 is Epic and 8 is Legendary. The checks run from the
  // highest bound down, and the first match wins.
  const double ratio = (kills + assists) / deaths;
  if (ratio >= 8) return KdaGrade::Legendary;
  if (ratio >= 5) return KdaGrade::Epic;
  if (ratio >= 3.5) return KdaGrade::Rare;
  if (ratio >= 2.5) return KdaGrade::Uncommon;
  if (ratio >= 1.5) return KdaGrade::Common;
  return KdaGrade::Poor;
}

namespace {

// The data-quality value and the badge label of each grade, in grade order.
struct GradeNames {
  std::string_view key;
  std::string_view label;
};
// Indexed by the numeric value of KdaGrade, so both must keep the same order and length.
constexpr std::array<GradeNames, 6> kGradeNames{{{"poor", "Poor"},
                                                 {"common", "Common"},
                                                 {"uncommon", "Uncommon"},
                                                 {"rare", "Rare"},
                                                 {"epic", "Epic"},
                                                 {"legendary", "Legendary"}}};

const GradeNames& namesOf(KdaGrade grade) {
  const auto index = static_cast<std::size_t>(grade);
  // A value outside the enum falls back to the "poor" entry instead of reading past the table.
  return index < kGradeNames.size() ? kGradeNames[index] : kGradeNames.front();
}

} // namespace

std::string_view kdaGradeKey(KdaGrade grade) {
  return namesOf(grade).key;
}

std::string_view kdaGradeLabel(KdaGrade grade) {
  return namesOf(grade).label;
}

std::string csPerMinute(double cs, double durationS) {
  // Written as a negation so that NaN is caught too.
  if (!(durationS > 0)) return "0.0";
  const double minutes = durationS / 60;
  return fixedDecimals(cs / minutes, 1);
}

std::string durationText(double durationS) {
  if (!std::isfinite(durationS) || durationS < 0) durationS = 0;
  // The cap keeps the quotient within what the 64-bit cast can hold.
  const auto minutes = static_cast<std::int64_t>(std::floor(std::fmin(durationS / 60, 9.0e15)));
  // 125.9 seconds gives 2 minutes and a remainder of 5.9, cut to 5, hence "2:05".
  const auto seconds = static_cast<int>(std::floor(std::fmod(durationS, 60)));
  std::string out = std::to_string(minutes);
  out += ':';
  if (seconds < 10) out += '0';
  out += std::to_string(seconds);
  return out;
}

std::string groupedCount(std::int64_t count) {
  const std::string digits = std::to_string(count);
  const std::size_t sign = count < 0 ? 1 : 0;
  std::string grouped = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: "23456" gets it
    // before the 4. Testing i > sign prevents a leading comma, as in "-,123".
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

} // namespace quillmere
