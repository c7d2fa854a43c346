#include "platform/Real48.h"

#include <cmath>

#include "platform/Exception.h"

namespace quillet {

void Real::RaiseOverflow() { throw EOverflow("Floating point overflow"); }

Real::Real(long double Value) {
  if (!std::isfinite(Value)) RaiseOverflow();
  if (Value == 0.0L) return;
  // Distances and costs are whole minutes and their sums: nearly every value
  // fits a double, whose bits round without the slow long double library.
  const auto Narrow = static_cast<double>(Value);
  if (static_cast<long double>(Narrow) == Value) {
    SetFromDouble(Narrow);
    return;
  }
  int Exponent = 0;
  // |Value| = Half * 2^Exponent with Half in [0.5, 1); scaling by 2^40 is
  // exact and rint rounds to nearest, ties to even.
  const long double Half = std::frexp(std::fabs(Value), &Exponent);
  SetRounded(static_cast<std::uint64_t>(std::rint(std::ldexp(Half, SignificandBits))), Exponent,
             std::signbit(Value));
}

}  // namespace quillet
