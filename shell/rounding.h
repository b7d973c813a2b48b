// Rounding as the program's numbers are rounded everywhere.
#pragma once

#include <cmath>

namespace namvoro {

// The nearest whole number, a half going to the even one. Worked out explicitly rather than
// with std::nearbyint, whose answer depends on the floating-point rounding mode of the
// moment.
inline double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) return floor + 1;
  return floor;
}

}  // namespace namvoro
