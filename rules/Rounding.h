#pragma once
// The two rounding rules every figure uses. printf and std::round do not
// match either of them, hence our own.

#include <cstdint>
#include <string>

namespace quillmere {

// Nearest integer, exact halves towards positive infinity (12.5 -> 13,
// -1.5 -> -1). NaN gives 0; values beyond the int64 range saturate.
[[nodiscard]] std::int64_t roundHalfUp(double x);

// The exact value of x with `decimals` digits after a "." point, exact halves
// rounded away from zero (0.125 -> "0.13", 1.005 -> "1.00" because the double
// lies below the half). No digit grouping; a result of zero has no sign.
// A non-finite x reads as 0. Negative `decimals` counts as 0.
[[nodiscard]] std::string fixedDecimals(double x, int decimals);

} // namespace quillmere
