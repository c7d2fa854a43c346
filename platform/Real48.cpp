#include "platform/Real48.h"

#include <cmath>

#include "platform/Exception.h"

namespace quillet {

namespace {
constexpr int ExponentBias = 129;
constexpr int MaxBiasedExponent = 255;
constexpr int SignificandBits = 40;  // the implicit leading 1 and the 39-bit fraction
constexpr std::uint64_t ImplicitBit = std::uint64_t{1} << (SignificandBits - 1);

[[noreturn]] void RaiseRealOverflow() { throw EOverflow("Floating point overflow"); }
}  // namespace

Real::Real(long double Value) {
  if (!std::isfinite(Value)) RaiseRealOverflow();
  if (Value == 0.0L) return;
  int Exponent = 0;
  // |Value| = Half * 2^Exponent with Half in [0.5, 1); scaling by 2^40 is
  // exact and rint rounds to nearest, ties to even.
  const long double Half = std::frexp(std::fabs(Value), &Exponent);
  auto Significand = static_cast<std::uint64_t>(std::rint(std::ldexp(Half, SignificandBits)));
  if (Significand == ImplicitBit << 1) {  // rounded up to the next power of two
    Significand = ImplicitBit;
    ++Exponent;
  }
  const int Biased = Exponent - 1 + ExponentBias;
  if (Biased > MaxBiasedExponent) RaiseRealOverflow();
  if (Biased < 1) return;  // flush to zero
  std::uint64_t Word = Significand - ImplicitBit;
  if (std::signbit(Value)) Word |= ImplicitBit;  // the sign takes the place of the implicit bit
  FBytes[0] = static_cast<std::uint8_t>(Biased);
  for (std::size_t Index = 1; Index <= 5; ++Index, Word >>= 8)
    FBytes[Index] = static_cast<std::uint8_t>(Word);
}

}  // namespace quillet
