#include "quillet/ObjHash.h"

#include <algorithm>

#include "quillet/ObjCmp.h"

namespace quillet {

QUILLET_DEFINE_CLASS(THashTable)

namespace {

// The slot array: element I is the chain of slot I. Raises
// EInvalidArrayCapacity for a size outside 1..TArrayIndexMax before
// anything is built.
std::unique_ptr<TArray> NewSlotArray(TClassRef AClass, TCompareFunc ACompare, std::int32_t ATableSize) {
  auto Table = std::make_unique<TArray>(ClassOf<TUnorderedList>(), CompareEqual, ATableSize, 0);
  for (std::int32_t Slot = 1; Slot <= ATableSize; ++Slot) {
    auto Chain = std::make_unique<TUnorderedList>(AClass, ACompare);
    Table->Insert(Chain.get());
    (void)Chain.release();  // the table owns it
  }
  return Table;
}

void CheckTableSize(std::int32_t TableSize) {
  if (TableSize < 1) RaiseInvalidArrayCapacity();
}

}  // namespace

THashTable::THashTable(TClassRef AClass, TCompareFunc ACompare, THashFunc AHashFunc, std::int32_t ATableSize)
    : TContainer(AClass),
      FTable(NewSlotArray(AClass, ACompare, ATableSize)),
      FHashFunc(AHashFunc),
      FTableSize(ATableSize) {
  FCompareFunc = ACompare;
}

void THashTable::SetUpSlots(THashFunc AHashFunc, std::int32_t ATableSize) {
  if (FSize != 0) throw Exception("THashTable::SetUpSlots needs an empty table");
  FTable = NewSlotArray(FElementClass, FCompareFunc, ATableSize);
  FHashFunc = AHashFunc;
  FTableSize = ATableSize;
  THashTable::SetOwnership(FOwnership);  // new chains start owning
}

THashTable::THashTable()
    : TContainer(nullptr), FTable(std::make_unique<TArray>(ClassOf<TUnorderedList>(), CompareEqual, 1, 0)) {}

THashTable::~THashTable() { THashTable::Clear(); }

TUnorderedList& THashTable::Chain(std::int32_t Slot) const {
  return static_cast<TUnorderedList&>(*FTable->GetObj(Slot));
}

TUnorderedList& THashTable::ChainOf(TObject* Obj) const {
  if (FHashFunc == nullptr) RaiseHashFuncNotRegistered();
  return Chain(FHashFunc(Obj, FTableSize));
}

void THashTable::Insert(TObject* Obj) {
  ChainOf(Obj).InsertAtTail(Obj);
  ++FSize;
}

bool THashTable::Delete(TObject* Obj, std::int32_t Occurrence) {
  if (!ChainOf(Obj).Delete(Obj, Occurrence)) return false;
  --FSize;
  return true;
}

TObject* THashTable::Detach(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList& Found = ChainOf(Obj);
  if (!Found.Search(Obj, Occurrence)) return nullptr;
  TObject* Taken = Found.DetachCurrent();
  --FSize;
  return Taken;
}

TObject* THashTable::Search(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList& Found = ChainOf(Obj);
  return Found.Search(Obj, Occurrence) ? Found.GetCurrentObj() : nullptr;
}

void THashTable::Clear() {
  for (std::int32_t Slot = 1; Slot <= FTableSize; ++Slot) Chain(Slot).Clear();
  FSize = 0;
}

void THashTable::SetOwnership(bool Value) {
  TContainer::SetOwnership(Value);
  for (std::int32_t Slot = 1; Slot <= FTableSize; ++Slot) Chain(Slot).SetOwnership(Value);
}

void THashTable::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  for (std::int32_t Slot = 1; Slot <= FTableSize; ++Slot) Chain(Slot).ForEachCallProc(Proc, CallBackData);
}

void THashTable::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  for (std::int32_t Slot = 1; Slot <= FTableSize; ++Slot) Chain(Slot).ForEachCallMethod(Method, CallBackData);
}

std::int32_t IntegerHash(std::int32_t Key, std::int32_t TableSize) {
  CheckTableSize(TableSize);
  std::int32_t Remainder = Key % TableSize;
  if (Remainder < 0) Remainder += TableSize;
  return Remainder + 1;
}

// h stays below 74,603,056 (five characters of code 255), so it never
// overflows.
std::int32_t StringHash(std::string_view S, std::int32_t TableSize) {
  CheckTableSize(TableSize);
  const std::size_t Count = std::min<std::size_t>(5, S.size() % 65536);
  std::int32_t H = 0;
  for (std::size_t I = 0; I < Count; ++I) H = H * 23 + static_cast<unsigned char>(S[I]);
  return H % TableSize + 1;
}

}  // namespace quillet
