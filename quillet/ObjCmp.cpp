#include "quillet/ObjCmp.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

// A character of a string read as UTF-8, where each byte that is no part
// of a well-formed sequence stands for the Latin-1 character of its code.
struct TCharacter {
  UChar32 Code;
  bool Latin1;  // read from one byte as Latin-1
};

// The character of S that starts at I; I moves past it.
TCharacter NextCharacter(std::string_view S, std::int32_t& I) {
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(S.data());
  const std::int32_t Start = I;
  UChar32 Code = 0;
  U8_NEXT(Bytes, I, static_cast<std::int32_t>(S.size()), Code);
  if (Code >= 0) return {Code, false};
  I = Start + 1;
  return {Bytes[Start], true};
}

// Whether S is well-formed UTF-8 all through (no character of it Latin-1).
bool IsWellFormed(std::string_view S) {
  unsigned char Bits = 0;
  for (const char C : S) Bits |= static_cast<unsigned char>(C);
  if (Bits < 0x80) return true;  // ASCII
  std::int32_t I = 0;
  while (I < static_cast<std::int32_t>(S.size()))
    if (NextCharacter(S, I).Latin1) return false;
  return true;
}

// S in well-formed UTF-8: each Latin-1 character in its UTF-8 form.
std::string Recoded(std::string_view S) {
  std::string Result;
  const auto Length = static_cast<std::int32_t>(S.size());
  for (std::int32_t I = 0; I < Length;) {
    const std::int32_t Start = I;
    const TCharacter C = NextCharacter(S, I);
    if (!C.Latin1) {
      Result.append(S.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(I - Start)));
      continue;
    }
    Result.push_back(static_cast<char>(0xC0 | (C.Code >> 6)));
    Result.push_back(static_cast<char>(0x80 | (C.Code & 0x3F)));
  }
  return Result;
}

// Orders strings by their characters case-folded (simple Unicode case
// folding, which covers Latin-1), a Latin-1 character after the same
// character in UTF-8: only strings that differ in nothing but case are
// equal.
TComparison CompareFolded(std::string_view S1, std::string_view S2) {
  if (S1 == S2) return cmpEqual;
  const auto Length1 = static_cast<std::int32_t>(S1.size());
  const auto Length2 = static_cast<std::int32_t>(S2.size());
  std::int32_t I1 = 0;
  std::int32_t I2 = 0;
  while (I1 < Length1 && I2 < Length2) {
    const TCharacter C1 = NextCharacter(S1, I1);
    const TCharacter C2 = NextCharacter(S2, I2);
    const auto Key1 = std::make_pair(u_foldCase(C1.Code, U_FOLD_CASE_DEFAULT), C1.Latin1);
    const auto Key2 = std::make_pair(u_foldCase(C2.Code, U_FOLD_CASE_DEFAULT), C2.Latin1);
    if (Key1 != Key2) return Key1 < Key2 ? cmpLess : cmpGreater;
  }
  if (I1 < Length1) return cmpGreater;
  return I2 < Length2 ? cmpLess : cmpEqual;
}

TComparison Sign(int R) {
  if (R < 0) return cmpLess;
  return R > 0 ? cmpGreater : cmpEqual;
}

TComparison CollateUtf8(const icu::Collator& Collator, std::string_view S1, std::string_view S2) {
  UErrorCode Status = U_ZERO_ERROR;
  const UCollationResult R =
      Collator.compareUTF8(icu::StringPiece(S1.data(), static_cast<int32_t>(S1.size())),
                           icu::StringPiece(S2.data(), static_cast<int32_t>(S2.size())), Status);
  return Sign(static_cast<int>(R));
}

TComparison Collate(const icu::Collator& Collator, std::string_view S1, std::string_view S2) {
  if (IsWellFormed(S1) && IsWellFormed(S2)) return CollateUtf8(Collator, S1, S2);
  return CollateUtf8(Collator, Recoded(S1), Recoded(S2));
}

}  // namespace

TComparison CompareEqual(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpEqual; }
// Answers cmpLess for (A, B) and for (B, A) alike, so it is no consistent order; the same holds
// for CompareGreater.
TComparison CompareLess(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpLess; }
TComparison CompareGreater(TObject* /*Obj1*/, TObject* /*Obj2*/) noexcept { return cmpGreater; }

TComparison CompareString(std::string_view S1, std::string_view S2) {
  const TComparison R = Collate(CaseSensitiveCollator(), S1, S2);
  return R != cmpEqual ? R : Sign(S1.compare(S2));
}

TComparison CompareStringNoCase(std::string_view S1, std::string_view S2) {
  const TComparison R = Collate(CaseInsensitiveCollator(), S1, S2);
  return R != cmpEqual ? R : CompareFolded(S1, S2);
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
