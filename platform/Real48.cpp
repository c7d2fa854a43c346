#include "platform/Real48.h"

#include <cmath>

#include "platform/Exception.h"

namespace quillet {

namespace {
constexpr int ExponentBias = 129;
constexpr int MaxBiasedExponent = 255;
constexpr int SignificandBits = 40;  // the implicit leading 1 and the 39-bit fraction
constexpr std::uint64_t ImplicitBit = std::uint64_t{1} << (SignificandBits - 1);

// An IEEE double: 52 fraction bits below an 11-bit exponent biased by 1023.
constexpr int DoubleFractionBits = 52;
constexpr int DroppedBits = DoubleFractionBits + 1 - SignificandBits;
constexpr std::uint64_t DroppedHalf = std::uint64_t{1} << (DroppedBits - 1);
constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;

[[noreturn]] void RaiseRealOverflow() { throw EOverflow("Floating point overflow"); }
}  // namespace

Real::Real(long double Value) {
  if (!std::isfinite(Value)) RaiseRealOverflow();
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

void Real::SetFromDouble(double Value) {
  const auto Bits = std::bit_cast<std::uint64_t>(Value);
  const auto Exponent = static_cast<int>((Bits >> DoubleFractionBits) & 0x7FF);
  if (Exponent == 0) return;  // a subnormal double lies far below the smallest Real
  const std::uint64_t Significand =
      (Bits & ((std::uint64_t{1} << DoubleFractionBits) - 1)) | (std::uint64_t{1} << DoubleFractionBits);
  std::uint64_t Kept = Significand >> DroppedBits;
  const std::uint64_t Dropped = Significand & DroppedMask;
  if (Dropped > DroppedHalf || (Dropped == DroppedHalf && (Kept & 1) != 0)) ++Kept;  // ties to even
  // |Value| = Significand / 2^53 * 2^(Exponent - 1022), as frexp counts it.
  SetRounded(Kept, Exponent - 1022, (Bits >> 63) != 0);
}

void Real::SetRounded(std::uint64_t Significand, int Exponent, bool Negative) {
  if (Significand == ImplicitBit << 1) {  // rounded up to the next power of two
    Significand = ImplicitBit;
    ++Exponent;
  }
  const int Biased = Exponent - 1 + ExponentBias;
  if (Biased > MaxBiasedExponent) RaiseRealOverflow();
  if (Biased < 1) return;  // flush to zero
  std::uint64_t Word = Significand - ImplicitBit;
  if (Negative) Word |= ImplicitBit;  // the sign takes the place of the implicit bit
  FBytes[0] = static_cast<std::uint8_t>(Biased);
  for (std::size_t Index = 1; Index <= 5; ++Index, Word >>= 8)
    FBytes[Index] = static_cast<std::uint8_t>(Word);
}

}  // namespace quillet
