#include "quillet/ObjHashStream.h"

#include "quillet/ObjBaseStream.h"
#include "quillet/ObjHash.h"
#include "quillet/StrTable.h"

namespace quillet {

void WriteHashTable(TObject* Obj, TObjectWriter& Writer) {
  THashTable& Table = ObjectAs<THashTable>(Obj);
  WriteContainer(Obj, Writer);
  Writer.WriteInteger(Table.GetSize());
  Writer.WriteString(GetHashFuncName(Table.GetHashFunc()));
  Writer.WriteInteger(Table.GetTableSize());
  Table.ForEachCallMethod([&Writer](TObject* Stored, std::int32_t) { Writer.WriteChildObject(Stored); }, 0);
}

void ReadHashTable(TObject* Obj, TObjectReader& Reader) {
  THashTable& Table = ObjectAs<THashTable>(Obj);
  ReadContainer(Obj, Reader);
  const std::int32_t Count = Reader.ReadCount();
  const THashFunc Hash = GetHashFunc(Reader.ReadString());
  Table.SetUpSlots(Hash, Reader.ReadStoredCapacity());
  Reader.ReadChildObjects(Count, [&Table](TObject* Child) { Table.Insert(Child); });
}

void WriteStringTable(TObject* Obj, TObjectWriter& Writer) {
  const TStringTable& Table = ObjectAs<TStringTable>(Obj);
  // Writing walks the inner table, which changes nothing in it.
  Writer.WriteChildObject(const_cast<THashTable*>(&Table.GetHashTable()));
}

void ReadStringTable(TObject* Obj, TObjectReader& Reader) {
  TStringTable& Table = ObjectAs<TStringTable>(Obj);
  Table.SetHashTable(Reader.ReadChildObjectAs<THashTable>());
  // The table's own container part is not stored: like any blank instance
  // it keeps no element class and its flag off.
  Table.SetOwnership(false);
}

void InitObjHashStream() { RegisterStreamable(ClassOf<THashTable>(), {ReadHashTable}, {WriteHashTable}); }

void InitStrTableStream() {
  RegisterStreamable(ClassOf<TStringTable>(), {ReadStringTable}, {WriteStringTable});
}

}  // namespace quillet
