#include "platform/Real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/Exception.h"

namespace quillet {
namespace {

using TBytes = Real::TBytes;

struct TEncodingCase {
  long double Value;
  TBytes Bytes;
};

// Byte 0 is the exponent plus 129. The other five hold a 39-bit fraction, low byte first, with the
// sign in the top bit of the last one; the leading 1 is not stored. 100000 is 1.52587890625 *
// 2^16, so byte 0 is 16 + 129 = 0x91; the fraction times 128 is 67.3125, giving 0x43, and 0.3125 *
// 256 = 80 gives 0x50. Zero has no negative form.
const TEncodingCase EncodingCases[] = {
    {100000.0L, {0x91, 0x00, 0x00, 0x00, 0x50, 0x43}},
    {-100000.0L, {0x91, 0x00, 0x00, 0x00, 0x50, 0xC3}},
    {1.0L, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-1.0L, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {0.5L, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {3.0L, {0x82, 0x00, 0x00, 0x00, 0x00, 0x40}},
    {1440.0L, {0x8B, 0x00, 0x00, 0x00, 0x00, 0x34}},
    {0.1L, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},  // 0.6 * 2^39 rounds up
    {0.0L, {0, 0, 0, 0, 0, 0}},
    {-0.0L, {0, 0, 0, 0, 0, 0}},
    {std::ldexp(1.0L, -128), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},                         // smallest
    {std::ldexp(2.0L - std::ldexp(1.0L, -39), 126), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // largest
};

TEST(RealTest, EncodesAndDecodesTheTable) {
  for (const auto& Case : EncodingCases) {
    SCOPED_TRACE(static_cast<double>(Case.Value));
    EXPECT_EQ(Real(Case.Value).GetBytes(), Case.Bytes);
    // Within half a unit in the last place: exact but for 0.1.
    const long double Decoded = Real::FromBytes(Case.Bytes).ToExtended();
    // The bound scales with the value, so for zero it is 0 and demands an exact match; hence LE
    // and not LT.
    EXPECT_LE(std::fabs(Decoded - Case.Value), std::ldexp(std::fabs(Case.Value), -40));
  }
}

TEST(RealTest, EveryByteImageRoundTrips) {
  // The fixed seed makes a failing image come up again on the next run.
  std::mt19937_64 Random(20261220);
  for (int Round = 0; Round < 20000; ++Round) {
    TBytes Bytes;
    for (auto& Byte : Bytes) Byte = static_cast<std::uint8_t>(Random());
    // An image with exponent byte 0 would come back as six zero bytes, not as itself, so it is
    // moved to the lowest nonzero exponent.
    if (Bytes[0] == 0) Bytes[0] = 1;
    EXPECT_EQ(Real(Real::FromBytes(Bytes).ToExtended()).GetBytes(), Bytes);
    // A double has 52 fraction bits and a wider exponent range, so the detour through it loses
    // nothing.
    EXPECT_EQ(Real(Real::FromBytes(Bytes).ToDouble()).GetBytes(), Bytes);
  }
}

TEST(RealTest, ExponentZeroIsZeroWhateverTheOtherBytes) {
  // The last byte has the sign bit set, and that is ignored too.
  const Real Junk = Real::FromBytes({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  EXPECT_EQ(Junk.ToExtended(), 0.0L);
  EXPECT_EQ(Junk.GetBytes(), TBytes{});
  EXPECT_EQ(Junk, Real());
}

TEST(RealTest, EveryInt32IsExact) {
  std::vector<std::int32_t> Values = {INT32_MIN, INT32_MIN + 1, -1,       0, 1, 2, 3, 1439, 100000,
                                      123456789, INT32_MAX - 1, INT32_MAX};
  // Powers of two and their neighbours sit where the count of significant bits changes. The sum is
  // unsigned, so 1u + -1 wraps to 0 before the cast.
  for (int Power = 0; Power < 31; ++Power)
    for (const std::int32_t Near : {-1, 0, 1})
      Values.push_back(static_cast<std::int32_t>((1u << Power) + Near));
  std::mt19937 Random(7);
  for (int Each = 0; Each < 20000; ++Each) Values.push_back(static_cast<std::int32_t>(Random()));
  for (const std::int32_t Value : Values) {
    const Real FromLong(static_cast<long double>(Value));
    EXPECT_EQ(FromLong.ToExtended(), static_cast<long double>(Value)) << Value;
    // The integer constructor gives the very same bytes.
    ASSERT_EQ(Real(Value).GetBytes(), FromLong.GetBytes()) << Value;
  }
}

struct TRoundingCase {
  const char* Name;
  long double Value;
  long double Expected;
};

// Exact in long double for the powers used here. With -39 it is the next Real above 1, with -40
// the midpoint between the two.
long double OnePlus(int Power) { return 1.0L + std::ldexp(1.0L, Power); }

TEST(RealTest, RoundsToNearestTiesToEven) {
  const long double Ulp = std::ldexp(1.0L, -39);  // at 1
  const long double Largest = std::ldexp(2.0L - Ulp, 126);
  // Rounding happens at the value's own exponent, and the range is judged afterwards. So (1 -
  // 2^-42) * 2^-128 rounds up to 2^-128 and survives, while 1.9 * 2^-129 keeps its exponent and
  // becomes zero. In the carry case 2 - 2^-40 lies midway between 2 - 2^-39, whose last bit is
  // odd, and 2, so it goes up and the exponent grows by one.
  const TRoundingCase Cases[] = {
      {"half ulp ties down to even", OnePlus(-40), 1.0L},
      {"one and a half ulp ties up to even", 1.0L + 3 * std::ldexp(1.0L, -40), 1.0L + 2 * Ulp},
      {"above half ulp rounds up", OnePlus(-40) + std::ldexp(1.0L, -60), 1.0L + Ulp},
      {"below half ulp rounds down", OnePlus(-41), 1.0L},
      {"above half ulp, held by a double", OnePlus(-40) + std::ldexp(1.0L, -52), 1.0L + Ulp},
      {"below half ulp, held by a double", OnePlus(-40) - std::ldexp(1.0L, -52), 1.0L},
      {"ties to even at a large exponent", std::ldexp(3 * std::ldexp(1.0L, -40) + 1.0L, 100),
       std::ldexp(1.0L + 2 * Ulp, 100)},
      {"negative rounds by magnitude", -(OnePlus(-40) + std::ldexp(1.0L, -60)), -(1.0L + Ulp)},
      {"carry into the exponent", 2.0L - std::ldexp(1.0L, -40), 2.0L},
      {"just below the overflow boundary", std::ldexp(2.0L - Ulp + std::ldexp(1.0L, -41), 126), Largest},
      {"rounds up into the smallest Real", std::ldexp(1.0L - std::ldexp(1.0L, -42), -128),
       std::ldexp(1.0L, -128)},
      {"below the smallest Real flushes to zero", std::ldexp(1.9L, -129), 0.0L},
      {"negative underflow is plain zero", -std::ldexp(1.0L, -130), 0.0L},
  };
  for (const auto& Case : Cases) {
    const Real Rounded(Case.Value);
    EXPECT_EQ(Rounded.ToExtended(), Case.Expected) << Case.Name;
    // -0.0 equals 0.0, so the comparison above would not notice a sign left on the zero; the bytes
    // would.
    if (Case.Expected == 0.0L) {
      EXPECT_EQ(Rounded.GetBytes(), TBytes{}) << Case.Name;
    }
    // A double rounds as the same value in long double does.
    const auto Narrow = static_cast<double>(Case.Value);
    // Values that need more bits than a double has, such as 1 + 2^-40 + 2^-60, change when
    // narrowed and are left out here.
    if (static_cast<long double>(Narrow) == Case.Value) {
      EXPECT_EQ(Real(Narrow).GetBytes(), Rounded.GetBytes()) << Case.Name << ", from a double";
    }
  }
}

TEST(RealTest, OutOfRangeRaisesOverflow) {
  const long double Ulp = std::ldexp(1.0L, -39);
  const long double Cases[] = {
      std::ldexp(1.0L, 127),
      -std::ldexp(1.0L, 127),
      std::ldexp(2.0L - Ulp / 2, 126),  // rounds up past the largest Real
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
      1e4000L,
  };
  for (long double Value : Cases) {
    try {
      // With parentheses this statement would declare a variable named Value and convert nothing.
      Real{Value};
      ADD_FAILURE() << static_cast<double>(Value);
    } catch (const EOverflow& E) {
      EXPECT_EQ(E.Message(), "Floating point overflow");
    }
    const auto Narrow = static_cast<double>(Value);
    // NaN differs even from itself, so it needs its own test. A value that changes when narrowed,
    // as 1e4000 does, is not tried as a double.
    if (static_cast<long double>(Narrow) == Value || std::isnan(Value)) {
      EXPECT_THROW(Real{Narrow}, EOverflow) << Narrow;
    }
  }
  // The square, 1e60, fits long double; the overflow arises when the product is turned back into a
  // Real, whose limit is just under 2^127.
  const Real Big(1e30L);
  EXPECT_THROW(Big * Big, EOverflow);
  EXPECT_THROW(Real(1.0L) / Real(), EOverflow);
  // Both operands are in range, but their sum is 1.5 * 2^127.
  EXPECT_THROW(Real(std::ldexp(1.5L, 126)) + Real(std::ldexp(1.5L, 126)), EOverflow);
}

TEST(RealTest, ArithmeticRunsInLongDoubleThenRounds) {
  // 1 + (2^-40 + 2^-60): exact in long double, rounds up to 1 + 2^-39. A
  // double intermediate would drop the 2^-60 and tie down to 1.
  const Real Small(std::ldexp(1.0L, -40) + std::ldexp(1.0L, -60));
  EXPECT_EQ((Real(1.0L) + Small).ToExtended(), OnePlus(-39));
  EXPECT_EQ((Real(1.0L) - Real(0.25L)).ToExtended(), 0.75L);
  EXPECT_EQ((Real(6.0L) * Real(-7.0L)).ToExtended(), -42.0L);
  EXPECT_EQ((Real(1.0L) / Real(3.0L)), Real(1.0L / 3.0L));
  EXPECT_EQ((-Real(5.0L)).ToExtended(), -5.0L);
  // Negating zero must not set the sign bit, or the result would no longer be the one image of
  // zero.
  EXPECT_EQ((-Real()).GetBytes(), TBytes{});
}

TEST(RealTest, ComparesByValue) {
  // Kept in strictly ascending order without duplicates, because the loops take the expected
  // answer from comparing the indexes. A new value has to go in at its sorted place.
  const Real Values[] = {
      Real(-100000.0L), Real(-1.0L),        Real(),         Real(std::ldexp(1.0L, -128)), Real(0.1L),
      Real(1.0L),       Real(OnePlus(-39)), Real(100000.0L)};
  for (std::size_t I = 0; I < std::size(Values); ++I)
    for (std::size_t J = 0; J < std::size(Values); ++J) {
      EXPECT_EQ(Values[I] < Values[J], I < J) << I << " " << J;
      EXPECT_EQ(Values[I] == Values[J], I == J) << I << " " << J;
      EXPECT_EQ(Values[I] >= Values[J], I >= J) << I << " " << J;
    }
  EXPECT_EQ(Real(-0.0L), Real());
}

TEST(RealTest, FromBytesIsUsableAtCompileTime) {
  // Checked while compiling: a mistake here stops the build instead of failing a test run.
  constexpr Real Hundred = Real::FromBytes({0x91, 0x00, 0x00, 0x00, 0x50, 0x43});
  static_assert(Hundred.ToExtended() == 100000.0L);
  static_assert(Real().ToExtended() == 0.0L);
}

}  // namespace
}  // namespace quillet
