/*
 * Streams string pairs and buckets and registers them with their compare functions. Each reader
 * takes fields in exactly the order its writer put them, then hands the result to the object in
 * one call, Load or ReplaceData. The typed buckets share one reader and one writer, since their
 * payload is just a size and raw bytes.
 */
#include "quillet/ObjBucktStream.h"

#include <vector>

#include "quillet/ObjBuckt.h"

namespace quillet {

void WriteStringCombo(TObject* Obj, TObjectWriter& Writer) {
  const TStringCombo& Pair = ObjectAs<TStringCombo>(Obj);
  Writer.WriteString(Pair.GetString());
  // The flag tells the reader whether a child record follows; without an object nothing more is
  // written.
  Writer.WriteBoolean(Pair.GetObj() != nullptr);
  if (Pair.GetObj() != nullptr) Writer.WriteChildObject(Pair.GetObj());
}

void ReadStringCombo(TObject* Obj, TObjectReader& Reader) {
  TStringCombo& Pair = ObjectAs<TStringCombo>(Obj);
  std::string String = Reader.ReadString();
  // The smart pointer holds the child until Load takes it over, so it is not leaked if something
  // raises in between.
  std::unique_ptr<TObject> Attached = Reader.ReadBoolean() ? Reader.ReadChildObject() : nullptr;
  Pair.Load(std::move(String), Attached.release());
}

void WriteBucket(TObject* Obj, TObjectWriter& Writer) {
  const TBucket& Bucket = ObjectAs<TBucket>(Obj);
  Writer.WriteInteger(Bucket.GetDataSize());
  Writer.Write(Bucket.GetDataBytes(), Bucket.GetDataSize());
}

void ReadBucket(TObject* Obj, TObjectReader& Reader) {
  TBucket& Bucket = ObjectAs<TBucket>(Obj);
  // Only the low 16 bits count: a stored 65540 becomes 4.
  const auto Size = static_cast<std::uint16_t>(Reader.ReadInteger());
  if (Size > Reader.BytesLeft()) RaiseStreamReadError();
  // Scalar buckets (up to ten bytes) need no buffer from the heap.
  std::uint8_t Small[16];
  // Stays empty, and so allocates nothing, up to size 16; from 17 on it holds the whole block and
  // Data points to it.
  std::vector<std::uint8_t> Large(Size > sizeof Small ? Size : 0);
  std::uint8_t* Data = Large.empty() ? Small : Large.data();
  Reader.Read(Data, Size);
  // The block takes the stored size even in a typed bucket, so it can end up shorter than its
  // value; ReadAs then fills up with zeros.
  Bucket.ReplaceData(Size, Data);
}

void InitObjBucktStream() {
  RegisterStreamable(ClassOf<TStringCombo>(), {ReadStringCombo}, {WriteStringCombo});
  for (TClassRef Bucket :
       {ClassOf<TBucket>(), ClassOf<TShortIntBucket>(), ClassOf<TIntegerBucket>(), ClassOf<TLongIntBucket>(),
        ClassOf<TByteBucket>(), ClassOf<TWordBucket>(), ClassOf<TCharBucket>(), ClassOf<TBooleanBucket>(),
        ClassOf<TWordBoolBucket>(), ClassOf<TLongBoolBucket>(), ClassOf<TRealBucket>(),
        ClassOf<TDateTimeBucket>(), ClassOf<TSingleBucket>(), ClassOf<TDoubleBucket>(),
        ClassOf<TExtendedBucket>(), ClassOf<TCompBucket>()})
    RegisterStreamable(Bucket, {ReadBucket}, {WriteBucket});
  // WriteContainer stores these names in streams and ReadContainer looks them up again, so
  // renaming an entry makes containers already written with it unreadable.
  const struct {
    const char* Name;
    TCompareFunc Func;
  } Compares[] = {
      {"CompareStringCombo", CompareStringCombo},
      {"CompareStringComboNoCase", CompareStringComboNoCase},
      {"CompareShortIntBucket", CompareShortIntBucket},
      {"CompareIntegerBucket", CompareIntegerBucket},
      {"CompareLongIntBucket", CompareLongIntBucket},
      {"CompareByteBucket", CompareByteBucket},
      {"CompareWordBucket", CompareWordBucket},
      {"CompareCharBucket", CompareCharBucket},
      {"CompareBooleanBucket", CompareBooleanBucket},
      {"CompareWordBoolBucket", CompareWordBoolBucket},
      {"CompareLongBoolBucket", CompareLongBoolBucket},
      {"CompareRealBucket", CompareRealBucket},
      {"CompareDateTimeBucket", CompareDateTimeBucket},
      {"CompareSingleBucket", CompareSingleBucket},
      {"CompareDoubleBucket", CompareDoubleBucket},
      {"CompareExtendedBucket", CompareExtendedBucket},
      {"CompareCompBucket", CompareCompBucket},
  };
  for (const auto& Compare : Compares) RegisterCompareFunction(Compare.Name, Compare.Func);
}

}  // namespace quillet
