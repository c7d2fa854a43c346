#pragma once
// The six-byte floating type used for graph distances, edge costs, boxed
// integers and real buckets.
//
// Byte layout (also the stream encoding of a Real field):
//
//   OFFSET SIZE DESCRIPTION
//   0      1    exponent e, biased by 129; e = 0 means the value 0
//   1      5    little-endian 40-bit word: bits 0..38 the fraction f,
//                bit 39 (top bit of byte 5) the sign s
//
//   value = (-1)^s * 2^(e-129) * (1 + f / 2^39)
//
// so 100000 = 1.52587890625 * 2^16 is 91 00 00 00 50 43. The range is
// 2^-128 to (2 - 2^-39) * 2^126 in magnitude, with 40 significant bits
// (every 32-bit integer is exact). There are no infinities, no NaN and no
// denormals.
//
// Arithmetic and comparisons are done in long double (the widest type here)
// and the result is stored back rounded to the nearest Real, ties to even.
// Conversions from long double follow these rules:
//   - magnitude above the largest Real, infinity or NaN: raises EOverflow
//     "Floating point overflow" (nothing wraps);
//   - nonzero magnitude that rounds below 2^-128: becomes 0 (flush to zero;
//     the type has no denormals to round into);
//   - -0 becomes 0: zero has a single encoding, six zero bytes.
// Every Real therefore has exactly one byte image, so equal values have
// equal bytes.

#include <array>
#include <bit>
#include <compare>
#include <cstdint>

namespace quillet {

class Real {
public:
  using TBytes = std::array<std::uint8_t, 6>;

  constexpr Real() noexcept = default;
  // Rounds Value to the nearest Real. Raises EOverflow as described above.
  explicit Real(long double Value);

  // The Real that Bytes encode. A record with exponent byte 0 is the value 0
  // whatever its other bytes hold (it reads back as six zero bytes).
  static constexpr Real FromBytes(const TBytes& Bytes) noexcept {
    Real Result;
    if (Bytes[0] != 0) Result.FBytes = Bytes;
    return Result;
  }
  constexpr const TBytes& GetBytes() const noexcept { return FBytes; }

  // Exact: every Real is a long double.
  constexpr long double ToExtended() const noexcept {
    if (FBytes[0] == 0) return 0.0L;
    std::uint64_t Word = 0;
    for (int Index = 5; Index >= 1; --Index) Word = (Word << 8) | FBytes[static_cast<std::size_t>(Index)];
    const std::uint64_t Sign = (Word >> 39) & 1;
    const std::uint64_t Fraction = Word & ((std::uint64_t{1} << 39) - 1);
    // Rebias to an IEEE double, which holds every Real exactly.
    const std::uint64_t Exponent = std::uint64_t{FBytes[0]} - 129 + 1023;
    return std::bit_cast<double>((Sign << 63) | (Exponent << 52) | (Fraction << 13));
  }

  // Each raises EOverflow when the rounded result leaves the range;
  // division by zero is such a result.
  friend Real operator+(Real A, Real B) { return Real(A.ToExtended() + B.ToExtended()); }
  friend Real operator-(Real A, Real B) { return Real(A.ToExtended() - B.ToExtended()); }
  friend Real operator*(Real A, Real B) { return Real(A.ToExtended() * B.ToExtended()); }
  friend Real operator/(Real A, Real B) { return Real(A.ToExtended() / B.ToExtended()); }
  friend Real operator-(Real A) { return Real(-A.ToExtended()); }

  friend constexpr bool operator==(const Real& A, const Real& B) noexcept = default;
  friend constexpr std::partial_ordering operator<=>(const Real& A, const Real& B) noexcept {
    return A.ToExtended() <=> B.ToExtended();
  }

private:
  // Value is finite and nonzero, held exactly by a double.
  void SetFromDouble(double Value);
  // Stores Significand (2^39 to 2^40, the implicit bit included, already
  // rounded) * 2^(Exponent - 40); raises EOverflow, flushes to zero.
  void SetRounded(std::uint64_t Significand, int Exponent, bool Negative);

  TBytes FBytes{};
};

static_assert(sizeof(Real) == 6);

}  // namespace quillet
