/*
 * Checks the typed value buckets and the string combo: how their compare functions order two
 * objects, which bytes a bucket holds, and when a combo frees its object. The compare and layout
 * checks are tables of rows run by parameterized tests. A row carries makers instead of objects,
 * so the buckets are built inside the test that runs the row and belong to it. The remaining tests
 * cover casts between classes, raw copying in and out of a bucket, and ownership, which they
 * observe through the count of live TTracked objects.
 */
#include "quillet/ObjBuckt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quillet/ObjCmp.h"
#include "tests/quillet/Tracked.h"

namespace quillet {
namespace {

using TMaker = std::function<TObject*()>;

// Returns a maker that keeps V by value, so rows may be copied and run long after the table was
// built. Each call allocates a new bucket, which the caller must free.
template <class Bucket, class Value>
TMaker Make(Value V) {
  return [V] { return new Bucket(V); };
}

// A bucket of class Bucket whose bytes are the raw pattern given.
template <class Bucket, class Raw>
TMaker MakeRaw(Raw Bytes) {
  // The pattern is captured by copy, so its address stays good for as long as the maker itself
  // exists.
  return [Bytes] {
    auto* B = new Bucket();
    // SetData is given no length and goes by the bucket's own size, so Raw must be at least as
    // large as the bucket's data: one byte for a Boolean, ten for an Extended.
    B->SetData(&Bytes);
    return B;
  };
}

// One row of the compare table. Expected is the answer for First against Second; the test derives
// the answer for the swapped call itself, so a pair needs only one row.
struct TCompareCase {
  std::string Name;
  TCompareFunc Compare;
  TMaker First, Second;
  TComparison Expected;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages; without it the struct would be dumped as raw bytes.
void PrintTo(const TCompareCase& C, std::ostream* Out) { *Out << C.Name; }

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr long double ExtMax = std::numeric_limits<long double>::max();
constexpr long double ExtMin = std::numeric_limits<long double>::denorm_min();
// CompMax and CompMax - 1 both round to 2^63 as a double, so a compare that went through double
// would call them equal.
constexpr std::int64_t CompMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t CompMin = std::numeric_limits<std::int64_t>::min();

// An x87 unnormal: exponent set, integer bit clear. Not a valid number.
TExtendedBytes Unnormal() { return {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}; }

// Builds the rows, mostly from values at the edge of a type's range or one smallest step apart. A
// compare through a narrower type fails them: 2^53 + 1 becomes 2^53 as a double, and 1 plus the
// long double epsilon becomes 1.
std::vector<TCompareCase> CompareCases() {
  // Truth values follow two rules: a WordBool or LongBool counts only as zero or nonzero, so 1
  // equals 65535, while a Boolean goes by its stored byte, so 2 is greater than 1. A NaN of either
  // sign comes after every number, infinity included, and equals any other NaN, which keeps the
  // order consistent when the operands are swapped.
  return {
      {"ShortIntSigned", CompareShortIntBucket, Make<TShortIntBucket>(std::int8_t{-1}),
       Make<TShortIntBucket>(std::int8_t{1}), cmpLess},
      {"ShortIntExtremes", CompareShortIntBucket, Make<TShortIntBucket>(std::int8_t{127}),
       Make<TShortIntBucket>(std::int8_t{-128}), cmpGreater},
      {"IntegerSigned", CompareIntegerBucket, Make<TIntegerBucket>(-1), Make<TIntegerBucket>(0), cmpLess},
      {"IntegerEqual", CompareIntegerBucket, Make<TIntegerBucket>(7), Make<TIntegerBucket>(7), cmpEqual},
      {"LongIntExtremes", CompareLongIntBucket, Make<TLongIntBucket>(INT32_MIN),
       Make<TLongIntBucket>(INT32_MAX), cmpLess},
      {"ByteUnsigned", CompareByteBucket, Make<TByteBucket>(std::uint8_t{255}),
       Make<TByteBucket>(std::uint8_t{0}), cmpGreater},
      {"WordUnsigned", CompareWordBucket, Make<TWordBucket>(std::uint16_t{65535}),
       Make<TWordBucket>(std::uint16_t{1}), cmpGreater},
      {"CharByCode", CompareCharBucket, Make<TCharBucket>('a'), Make<TCharBucket>('B'), cmpGreater},
      {"CharHighCodeLast", CompareCharBucket, Make<TCharBucket>('\xFF'), Make<TCharBucket>('z'), cmpGreater},
      {"BooleanFalseFirst", CompareBooleanBucket, Make<TBooleanBucket>(false), Make<TBooleanBucket>(true),
       cmpLess},
      {"BooleanByStoredByte", CompareBooleanBucket, MakeRaw<TBooleanBucket>(std::uint8_t{2}),
       Make<TBooleanBucket>(true), cmpGreater},
      {"WordBoolNonzeroEqual", CompareWordBoolBucket, Make<TWordBoolBucket>(WordBool{1}),
       Make<TWordBoolBucket>(WordBool{65535}), cmpEqual},
      {"WordBoolFalseFirst", CompareWordBoolBucket, Make<TWordBoolBucket>(WordBool{0}),
       Make<TWordBoolBucket>(WordBool{1}), cmpLess},
      {"LongBoolNonzeroEqual", CompareLongBoolBucket, Make<TLongBoolBucket>(LongBool{0x80000000u}),
       Make<TLongBoolBucket>(LongBool{1}), cmpEqual},
      {"LongBoolTrueLast", CompareLongBoolBucket, Make<TLongBoolBucket>(LongBool{2}),
       Make<TLongBoolBucket>(LongBool{0}), cmpGreater},
      {"CompBeyondDouble", CompareCompBucket, Make<TCompBucket>(std::int64_t{(1LL << 53) + 1}),
       Make<TCompBucket>(std::int64_t{1LL << 53}), cmpGreater},
      {"CompTopOfRange", CompareCompBucket, Make<TCompBucket>(CompMax - 1), Make<TCompBucket>(CompMax),
       cmpLess},
      {"CompWholeRange", CompareCompBucket, Make<TCompBucket>(CompMin), Make<TCompBucket>(CompMax), cmpLess},
      {"RealNumeric", CompareRealBucket, Make<TRealBucket>(Real(-1e30L)), Make<TRealBucket>(Real(1e-30L)),
       cmpLess},
      {"RealSmallestStep", CompareRealBucket, Make<TRealBucket>(Real(1.0L + 0x1p-39L)),
       Make<TRealBucket>(Real(1.0L)), cmpGreater},
      {"RealZeroWhateverTheFraction", CompareRealBucket,
       MakeRaw<TRealBucket>(Real::TBytes{0, 1, 2, 3, 4, 0x85}), Make<TRealBucket>(Real()), cmpEqual},
      {"SingleSmallestStep", CompareSingleBucket, Make<TSingleBucket>(1.0f),
       Make<TSingleBucket>(std::nextafter(1.0f, 2.0f)), cmpLess},
      {"SingleZeros", CompareSingleBucket, Make<TSingleBucket>(-0.0f), Make<TSingleBucket>(0.0f), cmpEqual},
      {"DoubleSmallestStep", CompareDoubleBucket, Make<TDoubleBucket>(std::nextafter(1e300, Inf)),
       Make<TDoubleBucket>(1e300), cmpGreater},
      {"DoubleDenormal", CompareDoubleBucket, Make<TDoubleBucket>(0.0),
       Make<TDoubleBucket>(std::numeric_limits<double>::denorm_min()), cmpLess},
      {"DoubleInfinities", CompareDoubleBucket, Make<TDoubleBucket>(-Inf), Make<TDoubleBucket>(Inf), cmpLess},
      {"DoubleNaNAfterInfinity", CompareDoubleBucket, Make<TDoubleBucket>(NaN), Make<TDoubleBucket>(Inf),
       cmpGreater},
      {"DoubleNumberBeforeNaN", CompareDoubleBucket, Make<TDoubleBucket>(-Inf), Make<TDoubleBucket>(-NaN),
       cmpLess},
      {"DoubleNaNsEqual", CompareDoubleBucket, Make<TDoubleBucket>(NaN), Make<TDoubleBucket>(-NaN), cmpEqual},
      {"SingleNaNAfterNumbers", CompareSingleBucket, Make<TSingleBucket>(std::nanf("")),
       Make<TSingleBucket>(std::numeric_limits<float>::max()), cmpGreater},
      {"ExtendedBeyondDouble", CompareExtendedBucket, Make<TExtendedBucket>(1.0L),
       Make<TExtendedBucket>(1.0L + std::numeric_limits<long double>::epsilon()), cmpLess},
      {"ExtendedTopOfRange", CompareExtendedBucket, Make<TExtendedBucket>(ExtMax),
       Make<TExtendedBucket>(std::nextafter(ExtMax, 0.0L)), cmpGreater},
      {"ExtendedBottomOfRange", CompareExtendedBucket, Make<TExtendedBucket>(-ExtMin),
       Make<TExtendedBucket>(ExtMin), cmpLess},
      {"ExtendedZeros", CompareExtendedBucket, Make<TExtendedBucket>(-0.0L), Make<TExtendedBucket>(0.0L),
       cmpEqual},
      {"ExtendedNaNLast", CompareExtendedBucket, Make<TExtendedBucket>(std::nanl("")),
       Make<TExtendedBucket>(ExtMax), cmpGreater},
      {"ExtendedUnnormalIsNaN", CompareExtendedBucket, MakeRaw<TExtendedBucket>(Unnormal()),
       Make<TExtendedBucket>(std::nanl("")), cmpEqual},
      {"ExtendedUnnormalAfterNumbers", CompareExtendedBucket, Make<TExtendedBucket>(ExtMax),
       MakeRaw<TExtendedBucket>(Unnormal()), cmpLess},
      {"DateTimeNumeric", CompareDateTimeBucket, Make<TDateTimeBucket>(45000.25),
       Make<TDateTimeBucket>(45000.5), cmpLess},
      {"DateTimeNaNLast", CompareDateTimeBucket, Make<TDateTimeBucket>(NaN), Make<TDateTimeBucket>(-1.0),
       cmpGreater},
  };
}

class BucketCompareTest : public ::testing::TestWithParam<TCompareCase> {};

// Runs one row in three ways: as given, with the operands swapped, and with the first bucket
// against itself.
TEST_P(BucketCompareTest, OrdersValuesAndReversesWhenSwapped) {
  const TCompareCase& C = GetParam();
  // The makers hand over ownership, so both buckets are freed even when an expectation fails.
  std::unique_ptr<TObject> A(C.First()), B(C.Second());
  EXPECT_EQ(C.Compare(A.get(), B.get()), C.Expected);
  // Spelled out here instead of calling NegateComparison, so the expected value does not depend on
  // the library's own negation.
  const TComparison Reversed = C.Expected == cmpLess      ? cmpGreater
                               : C.Expected == cmpGreater ? cmpLess
                                                          : cmpEqual;
  EXPECT_EQ(C.Compare(B.get(), A.get()), Reversed);
  // Holds for the NaN and unnormal rows too, where a plain floating-point == would say that the
  // value differs from itself.
  EXPECT_EQ(C.Compare(A.get(), A.get()), cmpEqual);
}

// The row names become the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(AllRows, BucketCompareTest, ::testing::ValuesIn(CompareCases()),
                         [](const auto& Info) { return Info.param.Name; });

// Adds no data of its own; it exists so that a compare can be handed an object of a class derived
// from the one it expects.
class TIntegerBucketChild : public TIntegerBucket {
  QUILLET_CLASS(TIntegerBucketChild, TIntegerBucket)
public:
  explicit TIntegerBucketChild(std::int32_t V = 0) : TIntegerBucket(V) {}
};
QUILLET_DEFINE_CLASS(TIntegerBucketChild)

TEST(BucketCompareCastTest, OtherClassOrAbsentIsInvalidCastDerivedIsAccepted) {
  TIntegerBucket Int(1);
  TByteBucket Byte(1);
  TIntegerBucketChild Child(2);
  // The wrong class is tried in the second place and then in the first, because each operand needs
  // its own check.
  EXPECT_THROW(CompareIntegerBucket(&Int, &Byte), EInvalidCast);
  EXPECT_THROW(CompareIntegerBucket(&Byte, &Int), EInvalidCast);
  // A null operand is reported as a failed cast and is not treated as some lowest value.
  EXPECT_THROW(CompareIntegerBucket(&Int, nullptr), EInvalidCast);
  // Same size and value form, still another class.
  TLongIntBucket LongInt(1);
  EXPECT_THROW(CompareIntegerBucket(&Int, &LongInt), EInvalidCast);
  // The answer 1 < 2 shows that the derived bucket's value is really read, not just that its class
  // is let through.
  EXPECT_EQ(CompareIntegerBucket(&Int, &Child), cmpLess);
}

// Every typed bucket holds exactly its value's bytes, little-endian.
struct TLayoutCase {
  std::string Name;
  TMaker Make;
  // Expected bytes from the lowest address upward, so the Word 0x1234 is listed as 0x34, 0x12. The
  // length of this list is also the expected data size.
  std::vector<std::uint8_t> Bytes;
};
void PrintTo(const TLayoutCase& C, std::ostream* Out) { *Out << C.Name; }

class BucketLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(BucketLayoutTest, HoldsTheMachineForm) {
  std::unique_ptr<TObject> Obj(GetParam().Make());
  // B refers to the object that Obj owns, so Obj has to stay alive to the end of the test.
  const auto& B = ObjectAs<TBucket>(Obj.get());
  const std::vector<std::uint8_t>& Want = GetParam().Bytes;
  // A wrong size ends the test here, so the byte comparison below always works on two lists of the
  // same length.
  ASSERT_EQ(B.GetDataSize(), Want.size());
  EXPECT_EQ(std::vector<std::uint8_t>(B.GetDataBytes(), B.GetDataBytes() + B.GetDataSize()), Want);
}

// The analyzer loses track of the functor that std::function keeps on the heap
// for the larger captured values (long double) and reports it as leaked.
// NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
INSTANTIATE_TEST_SUITE_P(
    AllRows, BucketLayoutTest,
    ::testing::Values(
        TLayoutCase{"ShortInt", Make<TShortIntBucket>(std::int8_t{-2}), {0xFE}},
        TLayoutCase{"Integer", Make<TIntegerBucket>(5), {0x05, 0, 0, 0}},
        TLayoutCase{"LongInt", Make<TLongIntBucket>(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
        TLayoutCase{"Byte", Make<TByteBucket>(std::uint8_t{0x81}), {0x81}},
        TLayoutCase{"Word", Make<TWordBucket>(std::uint16_t{0x1234}), {0x34, 0x12}},
        TLayoutCase{"Char", Make<TCharBucket>('A'), {0x41}},
        TLayoutCase{"Boolean", Make<TBooleanBucket>(true), {0x01}},
        TLayoutCase{"WordBool", Make<TWordBoolBucket>(WordBool{0xFFFF}), {0xFF, 0xFF}},
        TLayoutCase{"LongBool", Make<TLongBoolBucket>(LongBool{1}), {1, 0, 0, 0}},
        TLayoutCase{"Real", Make<TRealBucket>(Real(100000.0L)), {0x91, 0, 0, 0, 0x50, 0x43}},
        TLayoutCase{"Single", Make<TSingleBucket>(1.0f), {0, 0, 0x80, 0x3F}},
        TLayoutCase{"Double", Make<TDoubleBucket>(-2.0), {0, 0, 0, 0, 0, 0, 0, 0xC0}},
        TLayoutCase{"Extended", Make<TExtendedBucket>(1.0L), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        TLayoutCase{
            "Comp", Make<TCompBucket>(std::int64_t{-1}), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        TLayoutCase{"DateTime", Make<TDateTimeBucket>(2.0), {0, 0, 0, 0, 0, 0, 0, 0x40}}),
    [](const auto& Info) { return Info.param.Name; });

// Uses values that a detour through a narrower or differently signed type would change: as a
// double, ExtMax would turn into infinity and ExtMin into zero.
TEST(BucketTest, GettersGiveTheValueBack) {
  EXPECT_EQ(TShortIntBucket(-128).GetShortInt(), -128);
  EXPECT_EQ(TIntegerBucket(INT32_MIN).GetInteger(), INT32_MIN);
  EXPECT_EQ(TWordBucket(65535).GetWord(), 65535);
  EXPECT_EQ(TCompBucket(CompMin).GetComp(), CompMin);
  EXPECT_EQ(TExtendedBucket(ExtMax).GetExtended(), ExtMax);
  EXPECT_EQ(TExtendedBucket(-ExtMin).GetExtended(), -ExtMin);
  // The sign bit is tested directly because -0.0 == 0.0, so an equality check would pass even if
  // the sign had been lost.
  EXPECT_TRUE(std::signbit(TDoubleBucket(-0.0).GetDouble()));
  EXPECT_TRUE(TBooleanBucket(true).GetBoolean());
  // 100000 is 3125 * 2^5 and needs only 12 significant bits, so it survives the Real format
  // unrounded and can be compared exactly.
  EXPECT_EQ(TRealBucket(Real(100000.0L)).GetReal().ToExtended(), 100000.0L);
}

TEST(BucketTest, PlainBucketCopiesExactlyItsSize) {
  // A bucket built from a size alone starts with all its bytes zero.
  TBucket Zeroed(4);
  // Two bytes longer than the bucket and filled with nines, so a copy that runs past four bytes
  // shows up in the last two.
  std::array<std::uint8_t, 6> Out{9, 9, 9, 9, 9, 9};
  Zeroed.GetData(Out.data());
  EXPECT_EQ(Out, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 9, 9}));

  const std::array<std::uint8_t, 6> In{1, 2, 3, 4, 5, 6};
  // The source has six bytes, but only the first four belong to the bucket.
  TBucket Pair(4, In.data());
  Pair.GetData(Out.data());
  EXPECT_EQ(Out, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 9, 9}));
  // Starting at offset 2 leaves exactly the four bytes that SetData reads, 3 to 6; a larger offset
  // would read past the end of In.
  Pair.SetData(In.data() + 2);
  Pair.GetData(Out.data());
  EXPECT_EQ(Out, (std::array<std::uint8_t, 6>{3, 4, 5, 6, 9, 9}));
}

// With size zero a null source is allowed both in the constructor and in SetData, and GetData
// leaves its target alone, so Out keeps its 7.
TEST(BucketTest, SizeZeroMovesNothing) {
  TBucket Empty(0);
  TBucket EmptyFromData(0, nullptr);
  std::uint8_t Out = 7;
  Empty.SetData(nullptr);
  Empty.GetData(&Out);
  EmptyFromData.GetData(&Out);
  EXPECT_EQ(Out, 7);
  EXPECT_EQ(Empty.GetDataSize(), 0);
}

TEST(BucketTest, BlankTypedBucketHasItsSizeAndShortBlockReadsAsZeros) {
  // Creates the bucket through its class object, with no value given; it must still come out at
  // full size and zeroed.
  std::unique_ptr<TObject> Blank(ClassOf<TExtendedBucket>()->NewInstance());
  auto& Ext = ObjectAs<TExtendedBucket>(Blank.get());
  // Ten bytes is the size of the x87 format itself; sizeof(long double) is usually larger because
  // of padding.
  EXPECT_EQ(Ext.GetDataSize(), 10);
  EXPECT_EQ(Ext.GetExtended(), 0.0L);
  // A damaged stream may give a typed bucket fewer bytes than its type.
  TIntegerBucket Int(-1);
  const std::uint8_t Two[] = {0x34, 0x12};
  // Unlike SetData, ReplaceData also changes the size. The bucket held -1, all bits set, so stale
  // upper bytes would show up as 0xFFFF1234.
  Int.ReplaceData(2, Two);
  EXPECT_EQ(Int.GetDataSize(), 2);
  // The two missing high bytes count as zero, so the value is 0x1234 and nothing past the short
  // block is read.
  EXPECT_EQ(Int.GetInteger(), 0x1234);
}

// Compares two combos that carry strings but no object. Both live on the stack for the duration of
// the call, and the C strings end at their first NUL byte.
TComparison ComboOrder(TCompareFunc Compare, const char* A, const char* B) {
  TStringCombo First(A, nullptr), Second(B, nullptr);
  return Compare(&First, &Second);
}

TEST(StringComboTest, ComparesTheStrings) {
  EXPECT_EQ(ComboOrder(CompareStringCombo, "b", "a"), cmpGreater);
  EXPECT_EQ(ComboOrder(CompareStringComboNoCase, "A", "a"), cmpEqual);
  // Only inequality is demanded here; which case sorts first is left open.
  EXPECT_NE(ComboOrder(CompareStringCombo, "A", "a"), cmpEqual);
  EXPECT_EQ(ComboOrder(CompareStringCombo, "abc", "abc"), cmpEqual);
  // By collation, not by character codes.
  EXPECT_EQ(ComboOrder(CompareStringCombo, "a", "B"), cmpLess);
  TStringCombo Pair("a", nullptr);
  TIntegerBucket Int(1);
  // A bucket is not a combo, and null is not one either: both compares report these as a failed
  // cast, like the bucket compares.
  EXPECT_THROW(CompareStringCombo(&Pair, &Int), EInvalidCast);
  EXPECT_THROW(CompareStringComboNoCase(nullptr, &Pair), EInvalidCast);
}

// Pairs whose strings only the bytes tell apart, or case alone: the case
// compare finds none of them equal, the no-case compare only those that
// differ in case (Latin-1 É and é included).
TEST(StringComboTest, OnlyEqualStringsAreEqualAndWithoutCaseOnlyBesidesCase) {
  struct TCase {
    std::string A;
    std::string B;
    // Expected answer of the no-case compare only; the case compare must find every pair in the
    // table different.
    bool EqualWithoutCase;
  };
  const std::vector<TCase> Cases = {
      {"caf\xE9", "caf\xE8", false},
      {"caf\xE9", "caf\xC3\xA9", false},
      {"a\x80", "a\x81", false},
      {"a", "a\xC2\xAD", false},
      {"e\xCC\x81", "\xC3\xA9", false},
      {"caf\xC9", "caf\xE9", true},
      {"CAF\xC3\x89", "caf\xC3\xA9", true},
      {"x\xE9x", "x\xC9X", true},
  };
  for (const TCase& C : Cases) {
    // PrintToString escapes the bytes that are not printable, which keeps the trace readable for
    // ill-formed UTF-8.
    SCOPED_TRACE(::testing::PrintToString(C.A) + " : " + ::testing::PrintToString(C.B));
    for (const TCompareFunc Compare : {CompareStringCombo, CompareStringComboNoCase}) {
      const bool Equal = Compare == CompareStringComboNoCase && C.EqualWithoutCase;
      const TComparison Forward = ComboOrder(Compare, C.A.c_str(), C.B.c_str());
      EXPECT_EQ(Forward == cmpEqual, Equal);
      // Swapping the operands must give the opposite answer, so a compare that said "less" both
      // ways for strings that collate alike would fail here.
      EXPECT_EQ(ComboOrder(Compare, C.B.c_str(), C.A.c_str()), NegateComparison(Forward));
    }
  }
}

TEST(StringComboTest, FreesItsObjectOnlyWhileOwningIt) {
  using test::TTracked;
  { TStringCombo Empty("x", nullptr); }
  { TStringCombo Blank; }
  {
    TStringCombo Owning("x", new TTracked("1"));
    EXPECT_TRUE(Owning.GetOwnsObj());
    EXPECT_EQ(Owning.GetString(), "x");
    EXPECT_EQ(test::TextOf(Owning.GetObj()), "1");
  }
  // The owning combo freed its object on leaving the block, and the two without an object were
  // destroyed without trouble.
  EXPECT_EQ(TTracked::Live(), 0);
  auto* Kept = new TTracked("2");
  {
    TStringCombo Pair("y", Kept);
    // From here on the pair must not free Kept; the test deletes it itself below, which would
    // otherwise be a double delete.
    Pair.SetOwnsObj(false);
  }
  EXPECT_EQ(TTracked::Live(), 1);
  delete Kept;
}

TEST(StringComboTest, StreamReaderLoadOwnsTheNewObject) {
  using test::TTracked;
  {
    TStringCombo Pair("old", new TTracked("1"));
    Pair.Load("new", new TTracked("2"));  // the old owned object goes
    // Object "1" was freed by the load, so only "2" is left.
    EXPECT_EQ(TTracked::Live(), 1);
    EXPECT_EQ(Pair.GetString(), "new");
    // Two takes over object "2" while the pair still points to it; clearing the flag on the next
    // line leaves exactly one owner. Without that, the next Load would free "2" and Two would free
    // it again.
    std::unique_ptr<TObject> Two(Pair.GetObj());
    Pair.SetOwnsObj(false);
    auto* Three = new TTracked("3");
    Pair.Load("three", Three);  // an object the pair does not own stays
    EXPECT_EQ(TTracked::Live(), 2);
    // Load switches ownership back on even though it was off before the call.
    EXPECT_TRUE(Pair.GetOwnsObj());
    // Freeing the old object without first comparing the pointers would leave the pair holding a
    // deleted object.
    Pair.Load("same", Three);  // loading the held object frees nothing
    EXPECT_EQ(TTracked::Live(), 2);
  }
  // Leaving the block frees "2" through Two and "3" through the pair.
  EXPECT_EQ(TTracked::Live(), 0);
}

}  // namespace
}  // namespace quillet
