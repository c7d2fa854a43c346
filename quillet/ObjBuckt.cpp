/*
 * Holds plain values as objects and puts them in order. A bucket keeps its value as raw bytes in a
 * heap block; the constructors, SetData and ReplaceData fill that block, and typed getters rebuild
 * the value from it. The bucket compare functions hand a getter to CompareBuckets, directly or
 * through a helper; it casts both objects, reads both values and applies an ordering rule: plain
 * less-than, NaN last for floats, or truth value. A string pair has no block: it carries an
 * attached object and is ordered by its string alone.
 */
#include "quillet/ObjBuckt.h"

#include "quillet/ObjCmp.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TStringCombo)
QUILLET_DEFINE_CLASS(TBucket)
QUILLET_DEFINE_CLASS(TShortIntBucket)
QUILLET_DEFINE_CLASS(TIntegerBucket)
QUILLET_DEFINE_CLASS(TLongIntBucket)
QUILLET_DEFINE_CLASS(TByteBucket)
QUILLET_DEFINE_CLASS(TWordBucket)
QUILLET_DEFINE_CLASS(TCharBucket)
QUILLET_DEFINE_CLASS(TBooleanBucket)
QUILLET_DEFINE_CLASS(TWordBoolBucket)
QUILLET_DEFINE_CLASS(TLongBoolBucket)
QUILLET_DEFINE_CLASS(TRealBucket)
QUILLET_DEFINE_CLASS(TSingleBucket)
QUILLET_DEFINE_CLASS(TDoubleBucket)
QUILLET_DEFINE_CLASS(TExtendedBucket)
QUILLET_DEFINE_CLASS(TCompBucket)
QUILLET_DEFINE_CLASS(TDateTimeBucket)

TStringCombo::~TStringCombo() {
  if (FOwnsObj) delete FObj;
}

void TStringCombo::Load(std::string AString, TObject* AObj) {
  // Loading the object the pair already holds must not destroy it, and an object held without
  // ownership is left alive.
  if (FOwnsObj && AObj != FObj) delete FObj;
  FString = std::move(AString);
  FObj = AObj;
  // Ownership comes back on here even after SetOwnsObj(false).
  FOwnsObj = true;
}

TComparison CompareStringCombo(TObject* Obj1, TObject* Obj2) {
  return CompareString(ObjectAs<TStringCombo>(Obj1).GetString(), ObjectAs<TStringCombo>(Obj2).GetString());
}

TComparison CompareStringComboNoCase(TObject* Obj1, TObject* Obj2) {
  return CompareStringNoCase(ObjectAs<TStringCombo>(Obj1).GetString(),
                             ObjectAs<TStringCombo>(Obj2).GetString());
}

// The empty parentheses zero the block. Size 0 still gives a non-null pointer, which ReadAs relies
// on when it copies zero bytes.
TBucket::TBucket(std::uint16_t ASize) : FData(new std::uint8_t[ASize]()), FDataSize(ASize) {}

TBucket::TBucket(std::uint16_t ASize, const void* AData) : TBucket(ASize) { SetData(AData); }

void TBucket::SetData(const void* AData) noexcept {
  // With size 0 AData may be null, and memcpy must not be given a null pointer even for zero
  // bytes.
  if (FDataSize > 0) std::memcpy(FData.get(), AData, FDataSize);
}

void TBucket::GetData(void* AData) const noexcept {
  if (FDataSize > 0) std::memcpy(AData, FData.get(), FDataSize);
}

void TBucket::ReplaceData(std::uint16_t ASize, const void* AData) {
  // The old block is freed here, before the copy, so AData must not point into it. If the
  // allocation throws, the old block and size stay as they were.
  FData.reset(new std::uint8_t[ASize]());
  FDataSize = ASize;
  SetData(AData);
}

TBooleanBucket::TBooleanBucket(bool Value) : TBucket(1) {
  const std::uint8_t Byte = Value ? 1 : 0;
  SetData(&Byte);
}

TRealBucket::TRealBucket(Real Value) : TBucket(sizeof(Real::TBytes), Value.GetBytes().data()) {}

// Stores the ten value bytes rather than sizeof(long double), which may include padding.
TExtendedBucket::TExtendedBucket(long double Value) : TBucket(ExtendedSize) {
  SetData(ExtendedToBytes(Value).data());
}

namespace {

template <class T>
TComparison CompareValues(const T& A, const T& B) {
  // Uses only operator<, so two values with neither below the other count as equal. NaNs would
  // therefore equal every number here, which is why CompareFloats filters them out first.
  if (A < B) return cmpLess;
  if (B < A) return cmpGreater;
  return cmpEqual;
}

// Numbers first, then every NaN, all NaNs equal. A value unordered against
// itself counts as NaN, which also covers x87 unnormals.
template <class F>
TComparison CompareFloats(F A, F B) {
  const bool ANumber = !(A != A);
  const bool BNumber = !(B != B);
  if (ANumber && BNumber) return CompareValues(A, B);
  // At least one side is NaN, and false sorts before true: for A = NaN and B = 1 this compares
  // true with false and gives cmpGreater, while two NaNs give cmpEqual.
  return CompareValues(!ANumber, !BNumber);
}

// Reads both arguments as Bucket through Get and orders them with Order.
template <class Bucket, class Value, class Order>
TComparison CompareBuckets(TObject* Obj1, TObject* Obj2, Value (Bucket::*Get)() const noexcept,
                           Order Compare) {
  // Both casts come before either getter runs, so a wrong class raises before any value is read.
  const Bucket& B1 = ObjectAs<Bucket>(Obj1);
  const Bucket& B2 = ObjectAs<Bucket>(Obj2);
  return Compare((B1.*Get)(), (B2.*Get)());
}

template <class Bucket, class Value>
TComparison CompareNumbers(TObject* Obj1, TObject* Obj2, Value (Bucket::*Get)() const noexcept) {
  return CompareBuckets(Obj1, Obj2, Get, CompareValues<Value>);
}

template <class Bucket, class Value>
TComparison CompareFloatNumbers(TObject* Obj1, TObject* Obj2, Value (Bucket::*Get)() const noexcept) {
  return CompareBuckets(Obj1, Obj2, Get, CompareFloats<Value>);
}

template <class Bucket, class Value>
TComparison CompareTruths(TObject* Obj1, TObject* Obj2, Value (Bucket::*Get)() const noexcept) {
  // Both values are reduced to a truth value first, so 1 and 256 compare equal although their
  // stored bits differ.
  return CompareBuckets(Obj1, Obj2, Get, [](Value A, Value B) { return CompareValues(A != 0, B != 0); });
}

}  // namespace

TComparison CompareShortIntBucket(TObject* Obj1, TObject* Obj2) {
  return CompareNumbers(Obj1, Obj2, &TShortIntBucket::GetShortInt);
}
TComparison CompareIntegerBucket(TObject* Obj1, TObject* Obj2) {
  return CompareNumbers(Obj1, Obj2, &TIntegerBucket::GetInteger);
}
TComparison CompareLongIntBucket(TObject* Obj1, TObject* Obj2) {
  return CompareNumbers(Obj1, Obj2, &TLongIntBucket::GetLongInt);
}
TComparison CompareByteBucket(TObject* Obj1, TObject* Obj2) {
  return CompareNumbers(Obj1, Obj2, &TByteBucket::GetByte);
}
TComparison CompareWordBucket(TObject* Obj1, TObject* Obj2) {
  return CompareNumbers(Obj1, Obj2, &TWordBucket::GetWord);
}
TComparison CompareCharBucket(TObject* Obj1, TObject* Obj2) {
  return CompareBuckets(Obj1, Obj2, &TCharBucket::GetChar, [](char A, char B) {
    // Plain char may be signed, and 0xFF would then be -1 and sort before every letter.
    return CompareValues(static_cast<unsigned char>(A), static_cast<unsigned char>(B));
  });
}
TComparison CompareBooleanBucket(TObject* Obj1, TObject* Obj2) {
  // Compares the byte, not the truth value: stored bytes 1 and 2 give cmpLess although GetBoolean
  // is true for both.
  return CompareNumbers(Obj1, Obj2, &TBooleanBucket::GetStoredByte);
}
TComparison CompareWordBoolBucket(TObject* Obj1, TObject* Obj2) {
  return CompareTruths(Obj1, Obj2, &TWordBoolBucket::GetWordBool);
}
TComparison CompareLongBoolBucket(TObject* Obj1, TObject* Obj2) {
  return CompareTruths(Obj1, Obj2, &TLongBoolBucket::GetLongBool);
}
TComparison CompareRealBucket(TObject* Obj1, TObject* Obj2) {
  return CompareBuckets(Obj1, Obj2, &TRealBucket::GetReal,
                        [](Real A, Real B) { return CompareFloats(A.ToExtended(), B.ToExtended()); });
}
TComparison CompareSingleBucket(TObject* Obj1, TObject* Obj2) {
  return CompareFloatNumbers(Obj1, Obj2, &TSingleBucket::GetSingle);
}
TComparison CompareDoubleBucket(TObject* Obj1, TObject* Obj2) {
  return CompareFloatNumbers(Obj1, Obj2, &TDoubleBucket::GetDouble);
}
TComparison CompareExtendedBucket(TObject* Obj1, TObject* Obj2) {
  return CompareFloatNumbers(Obj1, Obj2, &TExtendedBucket::GetExtended);
}
TComparison CompareCompBucket(TObject* Obj1, TObject* Obj2) {
  // Stays in integer arithmetic, so neighbours such as 2^53 and 2^53 + 1, which a double cannot
  // tell apart, remain distinct.
  return CompareNumbers(Obj1, Obj2, &TCompBucket::GetComp);
}
TComparison CompareDateTimeBucket(TObject* Obj1, TObject* Obj2) {
  return CompareFloatNumbers(Obj1, Obj2, &TDateTimeBucket::GetDateTime);
}

}  // namespace quillet
