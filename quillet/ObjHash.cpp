#include "quillet/ObjHash.h"

#include <algorithm>

#include "quillet/ObjCmp.h"

namespace quillet {

QUILLET_DEFINE_CLASS(THashTable)

namespace {

void CheckTableSize(std::int32_t TableSize) {
  if (TableSize < 1) RaiseInvalidArrayCapacity();
}

// As the constructor of TArray checks a capacity.
void CheckSlotCount(std::int32_t TableSize) {
  if (TableSize < 1 || TableSize > TArrayIndexMax) RaiseInvalidArrayCapacity();
}

}  // namespace

THashTable::THashTable(TClassRef AClass, TCompareFunc ACompare, THashFunc AHashFunc, std::int32_t ATableSize)
    : TContainer(AClass), FHashFunc(AHashFunc), FTableSize(ATableSize) {
  CheckSlotCount(ATableSize);
  FCompareFunc = ACompare;
}

void THashTable::SetUpSlots(THashFunc AHashFunc, std::int32_t ATableSize) {
  if (FSize != 0) throw Exception("THashTable::SetUpSlots needs an empty table");
  CheckSlotCount(ATableSize);
  FChains.clear();
  FHashFunc = AHashFunc;
  FTableSize = ATableSize;
}

THashTable::THashTable() : TContainer(nullptr) {}

THashTable::~THashTable() { THashTable::Clear(); }

TUnorderedList& THashTable::Chain(std::int32_t Slot) {
  if (Slot < 1 || Slot > FTableSize) RaiseInvalidIndex();
  const auto Found = FChains.find(Slot);
  if (Found != FChains.end()) return *Found->second;
  // Made whole before it is entered, so a failed allocation leaves no
  // entry behind.
  auto Made = std::make_unique<TUnorderedList>(FElementClass, FCompareFunc);
  Made->SetOwnership(FOwnership);
  return *FChains.emplace(Slot, std::move(Made)).first->second;
}

TUnorderedList& THashTable::ChainOf(TObject* Obj) {
  if (FHashFunc == nullptr) RaiseHashFuncNotRegistered();
  return Chain(FHashFunc(Obj, FTableSize));
}

std::vector<TUnorderedList*> THashTable::ChainsInSlotOrder() const {
  std::vector<std::pair<std::int32_t, TUnorderedList*>> Slots;
  Slots.reserve(FChains.size());
  for (const auto& [Slot, Found] : FChains) Slots.emplace_back(Slot, Found.get());
  std::sort(Slots.begin(), Slots.end());
  std::vector<TUnorderedList*> Chains;
  Chains.reserve(Slots.size());
  for (const auto& Entry : Slots) Chains.push_back(Entry.second);
  return Chains;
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
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->Clear();
  FSize = 0;
}

void THashTable::SetOwnership(bool Value) {
  TContainer::SetOwnership(Value);
  for (auto& Entry : FChains) Entry.second->SetOwnership(Value);
}

void THashTable::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->ForEachCallProc(Proc, CallBackData);
}

void THashTable::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->ForEachCallMethod(Method, CallBackData);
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
