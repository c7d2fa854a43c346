#include "quillet/ObjCmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/quillet/ListProbe.h"

namespace quillet::test {
namespace {

// The switch has no default, so compilers can warn when an enumerator is added. A value outside
// the enumeration falls through to the last line and shows its number instead of passing for a
// valid result.
std::string Name(TComparison C) {
  switch (C) {
    case cmpEqual:
      return "equal";
    case cmpLess:
      return "less";
    case cmpGreater:
      return "greater";
  }
  return "ordinal " + std::to_string(static_cast<int>(C));
}

// WithCase is the answer expected from CompareString, WithoutCase that from CompareStringNoCase,
// for the same pair in the same order.
struct TStringCase {
  const char* S1;
  const char* S2;
  TComparison WithCase;
  TComparison WithoutCase;
};

// These orders hold in the root collation and in the locales the tests also
// run under (POSIX, German); character codes would give other answers for
// most of them.
TEST(ObjCmpTest, StringsCollateByLocaleNotByCode) {
  // By code 'a' (97) would come after 'B' (66) and "Zebra" before "apple"; collation reverses
  // both. Case only breaks ties, lower case first, so "abc" is less than "ABC" with case and equal
  // without. Accents are no matter of case: "ete" stays less than its accented form in both
  // columns.
  const std::vector<TStringCase> Cases = {
      {"a", "B", cmpLess, cmpLess},
      {"B", "a", cmpGreater, cmpGreater},
      {"abc", "ABC", cmpLess, cmpEqual},
      {"ABC", "abc", cmpGreater, cmpEqual},
      {"abc", "abc", cmpEqual, cmpEqual},
      {"", "", cmpEqual, cmpEqual},
      {"", "a", cmpLess, cmpLess},
      {"ab", "a", cmpGreater, cmpGreater},
      {"Zebra", "apple", cmpGreater, cmpGreater},
      {"\xC3\xA9t\xC3\xA9", "f", cmpLess, cmpLess},                      // été before f
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", cmpGreater, cmpEqual},  // ÉTÉ, été
      {"ete", "\xC3\xA9t\xC3\xA9", cmpLess, cmpLess},                    // accents still count
      {"a\xFF", "a\xFF", cmpEqual, cmpEqual},                            // ill-formed, but equal
  };
  for (const TStringCase& C : Cases) {
    SCOPED_TRACE(std::string(C.S1) + " : " + C.S2);
    EXPECT_EQ(Name(CompareString(C.S1, C.S2)), Name(C.WithCase));
    EXPECT_EQ(Name(CompareStringNoCase(C.S1, C.S2)), Name(C.WithoutCase));
  }
}

TEST(ObjCmpTest, StringsWithEmbeddedNulCompareWhole) {
  // The explicit length 3 is needed: built from the literal alone, both strings would end at the
  // NUL as "a" and compare equal. For the same reason these strings cannot be rows of the table
  // above, whose fields are plain char pointers.
  const std::string A("a\0b", 3);
  const std::string B("a\0c", 3);
  EXPECT_EQ(CompareString(A, B), cmpLess);
  EXPECT_EQ(CompareStringNoCase(B, A), cmpGreater);
}

// Strings that only the bytes tell apart: a byte that is no part of
// well-formed UTF-8 is the Latin-1 character of its code, and what the
// collation finds equal (ignorable characters, canonically equivalent
// forms, a Latin-1 and a UTF-8 "é") is ordered by the bytes, or without
// case by the case-folded characters.
TEST(ObjCmpTest, OnlyEqualStringsCompareEqualAndNoCaseOnlyBesidesCase) {
  const std::vector<TStringCase> Cases = {
      {"caf\xE9", "caf\xE8", cmpLess, cmpLess},               // Latin-1 é, è: accents count
      {"caf\xE9", "cafe", cmpGreater, cmpGreater},            // Latin-1 é, e
      {"caf\xE9", "caf\xC3\xA9", cmpGreater, cmpGreater},     // Latin-1 é, UTF-8 é
      {"caf\xC9", "caf\xE9", cmpGreater, cmpEqual},           // Latin-1 É, é: case only
      {"caf\xC3\x89", "caf\xE9", cmpGreater, cmpLess},        // UTF-8 É, Latin-1 é
      {"a\x80", "a\x81", cmpLess, cmpLess},                   // C1 controls, ignorable
      {"a", "a\x80", cmpLess, cmpLess},                       // an ignorable character more
      {"\xE2\x82", "\xE2\x83", cmpLess, cmpLess},             // cut-off sequences
      {"e\xCC\x81", "\xC3\xA9", cmpLess, cmpLess},            // decomposed, composed é
      {"a\xFF", "a\xFE", cmpLess, cmpLess},                   // Latin-1 ÿ, þ (after z)
      {"Gro\xC3\x9F", "GRO\xE1\xBA\x9E", cmpLess, cmpEqual},  // ß, capital ẞ: case only
      {"Gro\xDF", "Gro\xC3\x9F", cmpGreater, cmpGreater},     // Latin-1 ß, UTF-8 ß
      {"x\xE9x", "x\xC9X", cmpLess, cmpEqual},                // Latin-1 é, É and x, X
  };
  for (const TStringCase& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(C.S1)) + " : " +
                 ::testing::PrintToString(std::string(C.S2)));
    EXPECT_EQ(Name(CompareString(C.S1, C.S2)), Name(C.WithCase));
    EXPECT_EQ(Name(CompareStringNoCase(C.S1, C.S2)), Name(C.WithoutCase));
    EXPECT_EQ(Name(CompareString(C.S2, C.S1)), Name(NegateComparison(C.WithCase)));
    EXPECT_EQ(Name(CompareStringNoCase(C.S2, C.S1)), Name(NegateComparison(C.WithoutCase)));
  }
}

// Sorted by either compare, every pair of such strings comes in the sorted
// order, and only the pairs that differ in case alone compare equal without
// case: the orders are transitive and agree with equality.
TEST(ObjCmpTest, StringsThatOnlyTheBytesTellApartSortConsistently) {
  const std::set<std::pair<std::string, std::string>> SameButCase = {{"caf\xC9", "caf\xE9"},
                                                                     {"CAF\xC3\x89", "caf\xC3\xA9"}};
  for (const bool NoCase : {false, true}) {
    const auto Compare = NoCase ? &CompareStringNoCase : &CompareString;
    std::vector<std::string> Words = {"caf\xE9",     "caf\xE8",      "cafe",        "caf\xC3\xA9",
                                      "caf\xC3\xA8", "cafe\xCC\x81", "caf\x80\xE9", "caf",
                                      "caf\xC9",     "CAF\xC3\x89",  "caf\xFF",     "caf\x81"};
    std::sort(Words.begin(), Words.end(),
              [Compare](const std::string& A, const std::string& B) { return Compare(A, B) == cmpLess; });
    for (std::size_t I = 0; I < Words.size(); ++I)
      for (std::size_t J = I + 1; J < Words.size(); ++J) {
        SCOPED_TRACE(::testing::PrintToString(Words[I]) + " : " + ::testing::PrintToString(Words[J]));
        const bool Equal =
            NoCase && (SameButCase.count({Words[I], Words[J]}) + SameButCase.count({Words[J], Words[I]}) > 0);
        EXPECT_EQ(Name(Compare(Words[I], Words[J])), Equal ? "equal" : "less");
      }
  }
}

struct TNumberCase {
  long double X;
  long double Y;
  TComparison Expected;
};

TEST(ObjCmpTest, RealsCompareInExtendedPrecision) {
  const long double NaN = std::numeric_limits<long double>::quiet_NaN();
  const long double Inf = std::numeric_limits<long double>::infinity();
  const long double OneUp = std::nextafter(1.0L, 2.0L);  // equal to 1 as a double
  // NaN gives greater on either side and even against itself, so swapping the arguments does not
  // reverse the answer there. Code that sorts with this function cannot rely on a consistent order
  // once NaN occurs.
  const std::vector<TNumberCase> Cases = {
      {1, 2, cmpLess},      {2, 1, cmpGreater},     {1, 1, cmpEqual},       {-0.0L, 0.0L, cmpEqual},
      {1, OneUp, cmpLess},  {OneUp, 1, cmpGreater}, {-Inf, Inf, cmpLess},   {Inf, Inf, cmpEqual},
      {NaN, 1, cmpGreater}, {1, NaN, cmpGreater},   {NaN, NaN, cmpGreater},
  };
  for (const TNumberCase& C : Cases) {
    // The trace goes through double and six decimals, so the rows with OneUp show up as 1.000000 :
    // 1.000000.
    SCOPED_TRACE(std::to_string(static_cast<double>(C.X)) + " : " + std::to_string(static_cast<double>(C.Y)));
    EXPECT_EQ(Name(CompareReal(C.X, C.Y)), Name(C.Expected));
  }
}

TEST(ObjCmpTest, DateTimesCompareAsReals) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double X;
    double Y;
    TComparison Expected;
  };
  for (TCase C : {TCase{45000.25, 45000.5, cmpLess}, TCase{45000.5, 45000.25, cmpGreater},
                  TCase{-1.5, -1.5, cmpEqual}, TCase{NaN, 0, cmpGreater}, TCase{0, NaN, cmpGreater}}) {
    EXPECT_EQ(Name(CompareDateTime(C.X, C.Y)), Name(C.Expected)) << C.X << " : " << C.Y;
  }
}

TEST(ObjCmpTest, IntegersCompareSigned) {
  struct TCase {
    std::int32_t X;
    std::int32_t Y;
    TComparison Expected;
  };
  // The extremes rule out a comparison by subtraction: Min - Max does not fit 32 bits.
  const std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  const std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  for (TCase C : {TCase{-1, 1, cmpLess}, TCase{1, -1, cmpGreater}, TCase{7, 7, cmpEqual},
                  TCase{Min, Max, cmpLess}, TCase{Max, Min, cmpGreater}}) {
    EXPECT_EQ(Name(CompareInteger(C.X, C.Y)), Name(C.Expected)) << C.X << " : " << C.Y;
  }
}

TEST(ObjCmpTest, NegationSwapsLessAndGreaterOnly) {
  EXPECT_EQ(NegateComparison(cmpLess), cmpGreater);
  EXPECT_EQ(NegateComparison(cmpGreater), cmpLess);
  EXPECT_EQ(NegateComparison(cmpEqual), cmpEqual);
  // A value outside the enumeration negates to equal; it is neither passed through nor refused.
  EXPECT_EQ(NegateComparison(static_cast<TComparison>(7)), cmpEqual);
}

TEST(ObjCmpTest, ConstantFunctionsIgnoreTheirArguments) {
  TStranger A;
  TTracked B("1");
  // Null and objects of two different classes are combined in all four ways, so a cast or an
  // access to either argument would show up here.
  for (TObject* X : {static_cast<TObject*>(nullptr), static_cast<TObject*>(&A)}) {
    for (TObject* Y : {static_cast<TObject*>(nullptr), static_cast<TObject*>(&B)}) {
      EXPECT_EQ(CompareEqual(X, Y), cmpEqual);
      EXPECT_EQ(CompareLess(X, Y), cmpLess);
      EXPECT_EQ(CompareGreater(X, Y), cmpGreater);
    }
  }
}

// The sought "99" is in neither list. Since CompareEqual calls any pair equal, the occurrence
// number alone picks the element: 1 gives the head, 3 the third. The star in the description marks
// the element found.
TEST(ObjCmpTest, UnorderedSearchWithCompareEqualFindsTheHead) {
  for (TListKind Kind : {TListKind::Unordered, TListKind::Circular}) {
    SCOPED_TRACE(KindName(Kind));
    auto List = MakeList(Kind, CompareEqual);
    Fill(*List, Kind, "4 5 6");
    TTracked Sought("99");
    EXPECT_TRUE(List->Search(&Sought, 1));
    EXPECT_EQ(Describe(*List), "*4 5 6");
    EXPECT_TRUE(List->Search(&Sought, 3));
    EXPECT_EQ(Describe(*List), "4 5 *6");
  }
}

}  // namespace
}  // namespace quillet::test
