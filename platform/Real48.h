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
// A 32-bit integer converts exactly.
// Conversions from long double (and from double, which give the same Real
// as the same value in long double) follow these rules:
//   - magnitude above the largest Real, infinity or NaN: raises EOverflow
//     "Floating point overflow" (nothing wraps);
//   - nonzero magnitude that rounds below 2^-128: becomes 0 (flush to zero;
//     the type has no denormals to round into);
//   - -0 becomes 0: zero has a single encoding, six zero bytes.
// Every Real therefore has exactly one byte image, so equal values have
// equal bytes.

#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quillet {

class Real {
public:
  using TBytes = std::array<std::uint8_t, 6>;

  constexpr Real() noexcept = default;
  // Rounds Value to the nearest Real. Raises EOverflow as described above.
  explicit Real(long double Value);
  // The same for a double, without the long double library: the search's
  // distances and costs are doubles.
  explicit Real(double Value) {
    if (!std::isfinite(Value)) RaiseOverflow();
    if (Value != 0.0) SetFromDouble(Value);
  }
  // Exact, and cheaper than through a double: the search's costs are whole
  // minutes.
  explicit Real(std::int32_t Value) noexcept {
    if (Value == 0) return;
    const bool Negative = Value < 0;
    const std::uint64_t Magnitude =
        Negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(Value))
                 : static_cast<std::uint64_t>(Value);
    // Magnitude has Width significant bits, at most 32 of the 40.
    const auto Width = static_cast<int>(std::bit_width(Magnitude));
    const std::uint64_t Significand = Magnitude << (SignificandBits - Width);
    std::uint64_t Word = Significand - ImplicitBit;
    if (Negative) Word |= ImplicitBit;
    FBytes[0] = static_cast<std::uint8_t>(Width - 1 + ExponentBias);
    SetWord(Word);
  }

  // The Real that Bytes encode. A record with exponent byte 0 is the value 0
  // whatever its other bytes hold (it reads back as six zero bytes).
  static constexpr Real FromBytes(const TBytes& Bytes) noexcept {
    Real Result;
    if (Bytes[0] != 0) Result.FBytes = Bytes;
    return Result;
  }
  constexpr const TBytes& GetBytes() const noexcept { return FBytes; }

  // Exact: every Real is a double.
  constexpr double ToDouble() const noexcept {
    if (FBytes[0] == 0) return 0.0;
    const std::uint64_t Word = GetWord();
    const std::uint64_t Sign = (Word >> 39) & 1;
    const std::uint64_t Fraction = Word & ((std::uint64_t{1} << 39) - 1);
    // Rebias to an IEEE double.
    const std::uint64_t Exponent = std::uint64_t{FBytes[0]} - 129 + 1023;
    return std::bit_cast<double>((Sign << 63) | (Exponent << 52) | (Fraction << 13));
  }
  // Exact: every Real is a long double.
  constexpr long double ToExtended() const noexcept { return ToDouble(); }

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
  [[noreturn]] static void RaiseOverflow();
  // Value is finite and nonzero.
  void SetFromDouble(double Value) {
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
  // Stores Significand (2^39 to 2^40, the implicit bit included, already
  // rounded) * 2^(Exponent - 40); raises EOverflow, flushes to zero.
  void SetRounded(std::uint64_t Significand, int Exponent, bool Negative) {
    if (Significand == ImplicitBit << 1) {  // rounded up to the next power of two
      Significand = ImplicitBit;
      ++Exponent;
    }
    const int Biased = Exponent - 1 + ExponentBias;
    if (Biased > MaxBiasedExponent) RaiseOverflow();
    if (Biased < 1) return;  // flush to zero
    std::uint64_t Word = Significand - ImplicitBit;
    if (Negative) Word |= ImplicitBit;  // the sign takes the place of the implicit bit
    FBytes[0] = static_cast<std::uint8_t>(Biased);
    SetWord(Word);
  }
  // Bytes 1 to 5 as the little-endian word that they store, read and
  // written in one piece where the machine is little-endian too.
  constexpr std::uint64_t GetWord() const noexcept {
    std::uint64_t Word = 0;
    if (std::endian::native == std::endian::little && !std::is_constant_evaluated())
      std::memcpy(&Word, &FBytes[1], WordBytes);
    else
      for (std::size_t Index = WordBytes; Index >= 1; --Index) Word = (Word << 8) | FBytes[Index];
    return Word;
  }
  void SetWord(std::uint64_t Word) noexcept {
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(&FBytes[1], &Word, WordBytes);
    else
      for (std::size_t Index = 1; Index <= WordBytes; ++Index, Word >>= 8)
        FBytes[Index] = static_cast<std::uint8_t>(Word);
  }

  static constexpr std::size_t WordBytes = 5;
  static constexpr int ExponentBias = 129;
  static constexpr int MaxBiasedExponent = 255;
  static constexpr int SignificandBits = 40;  // the implicit leading 1 and the 39-bit fraction
  static constexpr std::uint64_t ImplicitBit = std::uint64_t{1} << (SignificandBits - 1);
  // An IEEE double: 52 fraction bits below an 11-bit exponent biased by 1023.
  static constexpr int DoubleFractionBits = 52;
  static constexpr int DroppedBits = DoubleFractionBits + 1 - SignificandBits;
  static constexpr std::uint64_t DroppedHalf = std::uint64_t{1} << (DroppedBits - 1);
  static constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;

  TBytes FBytes{};
};

static_assert(sizeof(Real) == 6);

}  // namespace quillet
