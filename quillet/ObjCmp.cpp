/*
 * Supplies the basic comparisons: constant answers, locale-aware strings, numbers and dates.
 * String compares go through one of two collators, opened on first use and then shared, which
 * differ only in strength. The remaining functions keep no state.
 */
#include "quillet/ObjCmp.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>
#include <memory>
#include <string>

namespace quillet {

namespace {

icu::Locale CollationLocale() {
  const icu::Locale& Default = icu::Locale::getDefault();
  // The POSIX locale's tailoring sorts ASCII by code ("B" before "a").
  if (std::strcmp(Default.getVariant(), "POSIX") == 0) return icu::Locale::getRoot();
  // The default locale is read only when a collator is opened, so changing it later does not
  // affect a collator already in use.
  return Default;
}

std::unique_ptr<icu::Collator> OpenCollator(icu::Collator::ECollationStrength Strength) {
  const icu::Locale Locale = CollationLocale();
  UErrorCode Status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> Collator(icu::Collator::createInstance(Locale, Status));
  // Raises instead of returning null, so the accessors below can dereference without a check. A
  // static whose initialisation threw is tried again on the next call.
  if (U_FAILURE(Status) || !Collator)
    throw Exception(std::string("Cannot open the collator for locale ") + Locale.getName() + ": " +
                    u_errorName(Status));
  Collator->setStrength(Strength);
  return Collator;
}

// Created on first use and kept for the process: opening a collator costs
// far more than a comparison.
const icu::Collator& CaseSensitiveCollator() {
  static const std::unique_ptr<icu::Collator> Collator = OpenCollator(icu::Collator::TERTIARY);
  return *Collator;
}

const icu::Collator& CaseInsensitiveCollator() {
  // Secondary strength ignores case but still counts accents: "a" equals "A" but not "á".
  static const std::unique_ptr<icu::Collator> Collator = OpenCollator(icu::Collator::SECONDARY);
  return *Collator;
}

// Takes both strings as UTF-8 and translates ICU's result, whose values differ from the
// TComparison ordinals.
TComparison Collate(const icu::Collator& Collator, std::string_view S1, std::string_view S2) {
  UErrorCode Status = U_ZERO_ERROR;
  const UCollationResult R =
      Collator.compareUTF8(icu::StringPiece(S1.data(), static_cast<int32_t>(S1.size())),
                           icu::StringPiece(S2.data(), static_cast<int32_t>(S2.size())), Status);
  if (R == UCOL_LESS) return cmpLess;
  return R == UCOL_GREATER ? cmpGreater : cmpEqual;
}

}  // namespace

TComparison CompareEqual(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpEqual; }
// Answers cmpLess for (A, B) and for (B, A) alike, so it is no consistent order; the same holds
// for CompareGreater.
TComparison CompareLess(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpLess; }
TComparison CompareGreater(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpGreater; }

TComparison CompareString(std::string_view S1, std::string_view S2) {
  return Collate(CaseSensitiveCollator(), S1, S2);
}

TComparison CompareStringNoCase(std::string_view S1, std::string_view S2) {
  return Collate(CaseInsensitiveCollator(), S1, S2);
}

TComparison CompareReal(long double R1, long double R2) noexcept {
  if (R1 < R2) return cmpLess;
  // A NaN on either side fails both tests and ends up as cmpGreater.
  return R1 == R2 ? cmpEqual : cmpGreater;
}

// Compares rather than subtracts, since a difference such as -2147483648 - 1 would overflow.
TComparison CompareInteger(std::int32_t I1, std::int32_t I2) noexcept {
  if (I1 < I2) return cmpLess;
  return I1 > I2 ? cmpGreater : cmpEqual;
}

TComparison CompareDateTime(double D1, double D2) noexcept {
  return CompareReal(static_cast<long double>(D1), static_cast<long double>(D2));
}

// Swaps by name because the ordinals 0, 1 and 2 cannot be reversed by changing the sign.
TComparison NegateComparison(TComparison C) noexcept {
  if (C == cmpLess) return cmpGreater;
  return C == cmpGreater ? cmpLess : cmpEqual;
}

}  // namespace quillet
