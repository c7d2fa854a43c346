#pragma once
// Plain values in object form, so that containers can store, compare and
// stream them: TStringCombo (a string with an attached object, the entry of
// the string table), TBucket (a heap block of a fixed number of bytes) with
// its fifteen typed descendants, and one compare function per class, each
// usable as a container's TCompareFunc.
//
// A bucket owns its block; the block's length is fixed when the bucket is
// made. The bytes are the value's machine form, little-endian.
//
// Every compare function takes both arguments as its class (a derived class
// is accepted) and raises EInvalidCast for an object of any other class or an
// absent one; it answers cmpLess when the first value is the smaller.
//
// Floating compares (Real, Single, Double, Extended, DateTime) are exact:
// each value is compared in its own precision or wider, never rounded. A NaN
// (any value that is unordered against itself, x87 unnormals included) sorts
// after every number, and all NaNs compare equal to each other, so the
// compare functions give a total order that trees and sorts can rely on.
// -0 and +0 compare equal. They do not go through CompareReal or
// CompareDateTime (ObjCmp.h), whose rule answers cmpGreater for a NaN on
// either side: a tree ordered by that could never find a NaN key again.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Extended.h"
#include "platform/Real48.h"
#include "quillet/ObjBase.h"

namespace quillet {

// A string and the object attached to it. The pair owns the object unless
// told otherwise (SetOwnsObj): destroying an owning pair destroys it.
class TStringCombo : public TObject {
  QUILLET_CLASS(TStringCombo, TObject)

public:
  // The blank pair the stream reader fills: empty string, no object.
  TStringCombo() = default;
  // A pair that owns AObj (AObj may be none).
  TStringCombo(std::string AString, TObject* AObj) : FString(std::move(AString)), FObj(AObj) {}
  ~TStringCombo() override;

  const std::string& GetString() const noexcept { return FString; }
  TObject* GetObj() const noexcept { return FObj; }
  bool GetOwnsObj() const noexcept { return FOwnsObj; }
  // With False the pair leaves its object alive when it is destroyed: the
  // way to keep the object of a pair one is about to free.
  void SetOwnsObj(bool Value) noexcept { FOwnsObj = Value; }
  // For the stream reader only: gives the pair AString and AObj, which it
  // then owns (an object it owned before is destroyed).
  void Load(std::string AString, TObject* AObj);

private:
  bool FOwnsObj = true;
  std::string FString;
  TObject* FObj = nullptr;
};

// The pairs' strings with CompareString (locale collation, case counts).
TComparison CompareStringCombo(TObject* Obj1, TObject* Obj2);
// The pairs' strings with CompareStringNoCase.
TComparison CompareStringComboNoCase(TObject* Obj1, TObject* Obj2);

class TBucket : public TObject {
  QUILLET_CLASS(TBucket, TObject)

public:
  // A bucket of size 0 (the blank instance the stream reader fills).
  TBucket() : TBucket(0) {}
  // Create: ASize bytes, all zero.
  explicit TBucket(std::uint16_t ASize);
  // CreateSetData: ASize bytes copied from AData.
  // REQUIRES: AData holds at least ASize bytes (not verifiable here).
  TBucket(std::uint16_t ASize, const void* AData);
  ~TBucket() override = default;

  // Copies GetDataSize() bytes from AData into the block.
  // REQUIRES: AData holds at least GetDataSize() bytes.
  void SetData(const void* AData) noexcept;
  // Copies GetDataSize() bytes from the block into AData.
  // REQUIRES: AData has room for GetDataSize() bytes.
  void GetData(void* AData) const noexcept;

  std::uint16_t GetDataSize() const noexcept { return FDataSize; }
  // The block itself, valid as long as the bucket (for the stream writer).
  const std::uint8_t* GetDataBytes() const noexcept { return FData.get(); }
  // For the stream reader only: replaces the block by ASize bytes copied
  // from AData. REQUIRES: AData holds at least ASize bytes.
  void ReplaceData(std::uint16_t ASize, const void* AData);

protected:
  // The first sizeof(T) bytes as a T; a block shorter than a T (possible
  // only in a damaged stream) gives its bytes followed by zeros.
  template <class T>
  T ReadAs() const noexcept {
    T Value{};
    std::memcpy(&Value, FData.get(), FDataSize < sizeof(T) ? FDataSize : sizeof(T));
    return Value;
  }

private:
  std::unique_ptr<std::uint8_t[]> FData;
  std::uint16_t FDataSize = 0;
};

// A truth value in 16 or 32 bits: zero is false, every other value true.
using WordBool = std::uint16_t;
using LongBool = std::uint32_t;
// Days since 30 December 1899, the fraction being the time of day.
using TDateTime = double;

// One typed bucket: a constructor from the value (default: zero, for the
// stream reader) and its getter; SetData and GetData remain available.
#define QUILLET_TYPED_BUCKET(Name, Type, Getter)                          \
  class Name : public TBucket {                                           \
    QUILLET_CLASS(Name, TBucket)                                          \
  public:                                                                 \
    explicit Name(Type Value = Type{}) : TBucket(sizeof(Type), &Value) {} \
    Type Getter() const noexcept { return ReadAs<Type>(); }               \
  };

QUILLET_TYPED_BUCKET(TShortIntBucket, std::int8_t, GetShortInt)
QUILLET_TYPED_BUCKET(TIntegerBucket, std::int32_t, GetInteger)
QUILLET_TYPED_BUCKET(TLongIntBucket, std::int32_t, GetLongInt)
QUILLET_TYPED_BUCKET(TByteBucket, std::uint8_t, GetByte)
QUILLET_TYPED_BUCKET(TWordBucket, std::uint16_t, GetWord)
QUILLET_TYPED_BUCKET(TCharBucket, char, GetChar)
QUILLET_TYPED_BUCKET(TWordBoolBucket, WordBool, GetWordBool)
QUILLET_TYPED_BUCKET(TLongBoolBucket, LongBool, GetLongBool)
QUILLET_TYPED_BUCKET(TSingleBucket, float, GetSingle)
QUILLET_TYPED_BUCKET(TDoubleBucket, double, GetDouble)
QUILLET_TYPED_BUCKET(TCompBucket, std::int64_t, GetComp)
QUILLET_TYPED_BUCKET(TDateTimeBucket, TDateTime, GetDateTime)

#undef QUILLET_TYPED_BUCKET

// One byte: 0 is false, 1 true. A byte put in with SetData stays as it is
// and compares by its value; GetBoolean answers True for any nonzero byte.
class TBooleanBucket : public TBucket {
  QUILLET_CLASS(TBooleanBucket, TBucket)

public:
  explicit TBooleanBucket(bool Value = false);
  bool GetBoolean() const noexcept { return GetStoredByte() != 0; }
  std::uint8_t GetStoredByte() const noexcept { return ReadAs<std::uint8_t>(); }
};

// The six bytes of a Real (platform/Real48.h). Bytes put in with SetData
// whose exponent byte is 0 read back as the value 0.
class TRealBucket : public TBucket {
  QUILLET_CLASS(TRealBucket, TBucket)

public:
  explicit TRealBucket(Real Value = Real());
  Real GetReal() const noexcept { return Real::FromBytes(ReadAs<Real::TBytes>()); }
};

// The ten bytes of the 80-bit extended value (platform/Extended.h).
class TExtendedBucket : public TBucket {
  QUILLET_CLASS(TExtendedBucket, TBucket)

public:
  explicit TExtendedBucket(long double Value = 0);
  long double GetExtended() const noexcept { return ExtendedFromBytes(ReadAs<TExtendedBytes>()); }
};

TComparison CompareShortIntBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareIntegerBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareLongIntBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareByteBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareWordBucket(TObject* Obj1, TObject* Obj2);
// By character code, unsigned: 'a' (97) after 'B' (66), 0xFF last.
TComparison CompareCharBucket(TObject* Obj1, TObject* Obj2);
// By the stored byte, unsigned.
TComparison CompareBooleanBucket(TObject* Obj1, TObject* Obj2);
// As truth values: false before true, all nonzero values equal.
TComparison CompareWordBoolBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareLongBoolBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareRealBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareSingleBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareDoubleBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareExtendedBucket(TObject* Obj1, TObject* Obj2);
// The 64-bit integers, exactly.
TComparison CompareCompBucket(TObject* Obj1, TObject* Obj2);
TComparison CompareDateTimeBucket(TObject* Obj1, TObject* Obj2);

}  // namespace quillet
