#include "rules/Rounding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace quillmere {

std::int64_t roundHalfUp(double x) {
  if (std::isnan(x)) return 0;
  // x - floor(x) is exact for every double, so the half test sees the true
  // fraction; floor(x + 0.5) would round 0.49999999999999994 up.
  const double whole = std::floor(x);
  const double rounded = (x - whole >= 0.5) ? whole + 1.0 : whole;
  constexpr double kLimit = 9223372036854775808.0; // 2^63
  if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

namespace {

// Every double has a finite decimal expansion: at most 309 digits before the
// point and 1074 after it.
constexpr int kExactFractionDigits = 1074;

// Adds one unit in the last place of a string of decimal digits (no point).
void incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

} // namespace

std::string fixedDecimals(double x, int decimals) {
  decimals = std::max(decimals, 0);
  if (!std::isfinite(x)) x = 0.0;
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);

  std::array<char, 1 + 309 + 1 + kExactFractionDigits + 16> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                     std::chars_format::fixed, kExactFractionDigits);
  const std::string_view exact(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
  const std::size_t point = exact.find('.');
  const std::string_view integerPart = exact.substr(0, point);
  const std::string_view fraction = exact.substr(point + 1);

  // Keep `decimals` fraction digits; the first dropped digit decides. With
  // halves going away from zero, a 5 rounds up whatever follows it.
  const auto kept = static_cast<std::size_t>(decimals);
  std::string digits(integerPart);
  std::string keptFraction(fraction.substr(0, std::min(kept, fraction.size())));
  keptFraction.resize(kept, '0');
  digits += keptFraction;
  if (kept < fraction.size() && fraction[kept] >= '5') incrementDigits(digits);

  const std::size_t integerDigits = digits.size() - kept;
  std::string out;
  const bool allZero = digits.find_first_not_of('0') == std::string::npos;
  if (negative && !allZero) out += '-';
  out.append(digits, 0, integerDigits);
  if (kept > 0) {
    out += '.';
    out.append(digits, integerDigits, kept);
  }
  return out;
}

} // namespace quillmere
