/*
 * Saves an array as its container part, four plain values and then its objects in position order,
 * and rebuilds one by reading the same sequence back. The reader identifies values purely by their
 * order, so both routines must change together.
 */
#include "quillet/ObjArrayStream.h"

#include "quillet/ObjArray.h"
#include "quillet/ObjBaseStream.h"

namespace quillet {

void WriteArray(TObject* Obj, TObjectWriter& Writer) {
  const TArray& Array = ObjectAs<TArray>(Obj);
  WriteContainer(Obj, Writer);
  Writer.WriteInteger(Array.GetSize());
  Writer.WriteInteger(Array.GetCapacity());
  Writer.WriteInteger(Array.GetDelta());
  Writer.WriteBoolean(Array.QuerySorted());
  for (TArrayIndex P = 1; P <= Array.GetSize(); ++P) Writer.WriteChildObject(Array.GetObj(P));
}

void ReadArray(TObject* Obj, TObjectReader& Reader) {
  TArray& Array = ObjectAs<TArray>(Obj);
  ReadContainer(Obj, Reader);
  const std::int32_t Count = Reader.ReadCount();
  const std::int32_t Capacity = Reader.ReadStoredCapacity();
  const std::int32_t Delta = Reader.ReadInteger();
  const bool Sorted = Reader.ReadBoolean();
  // Capacity and growth step must be in place before the first Insert, which uses them to decide
  // whether a slot is free or growth is possible.
  Array.SetCapacity(Capacity);
  Array.SetDelta(Delta);
  // A blank array starts sorted; this keeps its compare function and marks
  // it unsorted.
  if (!Sorted) Array.SetCompareFunc(Array.GetCompareFunc());
  Reader.ReadChildObjects(Count, [&Array](TObject* Child) { Array.Insert(Child); });
}

void InitObjArrayStream() { RegisterStreamable(ClassOf<TArray>(), {ReadArray}, {WriteArray}); }

}  // namespace quillet
