#pragma once
// Ready-made compare functions and the comparison routines that turn
// comparisons of strings, numbers and date-times into TComparison values.
// For every routine, cmpLess means that the first argument comes first.
// All are pure and reentrant.

#include <cstdint>
#include <string_view>

#include "quillet/ObjBase.h"

namespace quillet {

// Compare functions that look at neither argument (absent ones included).
TComparison CompareEqual(TObject* Obj1, TObject* Obj2) noexcept;
TComparison CompareLess(TObject* Obj1, TObject* Obj2) noexcept;
TComparison CompareGreater(TObject* Obj1, TObject* Obj2) noexcept;

// Locale-aware comparison of strings by the collation of the user's
// default locale (ICU's default locale, taken from the environment when
// first used), so "a" comes before "B". The POSIX locale, whose collation
// is plain character order, is collated by the root (language-neutral)
// order instead. Strings are read as UTF-8; a byte that is no part of a
// well-formed sequence is read as the Latin-1 character of its code, so
// "caf\xE9" is "café" as the code page ISO 8859-1 has it.
// Both are total orders in which only equal strings compare equal:
// CompareString tells case apart ("abc" before "ABC") and orders strings
// that the collation finds equal (a character the collation ignores, a
// composed and a decomposed accent, a Latin-1 and a UTF-8 "é") by their
// bytes. CompareStringNoCase ignores case but not accents: strings compare
// equal exactly when they differ in nothing but case (by simple Unicode
// case folding, which takes in the bytes read as Latin-1), and the others
// that the collation finds equal are ordered by their case-folded
// characters. Raises Exception when ICU cannot open a collator at all.
TComparison CompareString(std::string_view S1, std::string_view S2);
TComparison CompareStringNoCase(std::string_view S1, std::string_view S2);

// Numeric comparisons. CompareReal works in 80-bit precision; an operand
// that is not a number gives cmpGreater (the floating-point environment
// raises nothing here), whichever side it is on. That is no order: the
// floating bucket compares (ObjBuckt.h) sort a NaN after every number.
TComparison CompareReal(long double R1, long double R2) noexcept;
TComparison CompareInteger(std::int32_t I1, std::int32_t I2) noexcept;
// Both values widened to 80 bits and passed to CompareReal in order.
TComparison CompareDateTime(double D1, double D2) noexcept;

// cmpLess and cmpGreater swapped; anything else gives cmpEqual.
TComparison NegateComparison(TComparison C) noexcept;

}  // namespace quillet
