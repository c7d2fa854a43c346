/*
 * Turns an object into a slot number with the table's hash function and leaves storing, comparing
 * and releasing to that slot's list. Insert, Delete, Detach and Search go through ChainOf, which
 * builds a chain where none exists, so even a lookup can allocate. Whole-table work goes through
 * ChainsInSlotOrder and meets just the chains that exist. FSize is counted here, apart from the
 * chains, and so changes after the chain operation has succeeded.
 */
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
    : TContainer(AClass), FDirectories(NewDirectories(ATableSize)), FHashFunc(AHashFunc), FTableSize(ATableSize) {
  FCompareFunc = ACompare;
}

// The new directory list is built before any member is assigned, so a refused size leaves the old
// slots, hash function and size matching each other.
void THashTable::SetUpSlots(THashFunc AHashFunc, std::int32_t ATableSize) {
  if (FSize != 0) throw Exception("THashTable::SetUpSlots needs an empty table");
  FDirectories = NewDirectories(ATableSize);
  FHashFunc = AHashFunc;
  FTableSize = ATableSize;
}

std::vector<THashTable::TPageDirectory> THashTable::NewDirectories(std::int32_t ATableSize) {
  CheckSlotCount(ATableSize);
  // Rounds up to whole directories of 2^20 slots: 1048576 slots give 1, 1048577 give 2.
  return std::vector<TPageDirectory>(static_cast<std::size_t>(((ATableSize - 1) >> (2 * PageBits)) + 1));
}

// 7 slots need (6 >> 10) + 1 = 1 page and 3000 need 3; above 2^20 slots every directory, the last
// included, has the full 1024.
std::int32_t THashTable::DirectoryLength() const noexcept {
  return std::min(((FTableSize - 1) >> PageBits) + 1, 1 << PageBits);
}

std::int32_t THashTable::PageLength() const noexcept { return std::min(FTableSize, 1 << PageBits); }

THashTable::THashTable() : TContainer(nullptr) {}

THashTable::~THashTable() { THashTable::Clear(); }

// Slot 1050627 has I = 1050626, which splits into directory 1, page 2, chain 2. make_unique fills
// new arrays with nulls, and the tests for absent pages and chains rely on that.
TUnorderedList& THashTable::Chain(std::int32_t Slot) {
  if (Slot < 1 || Slot > FTableSize) RaiseInvalidIndex();
  constexpr std::int32_t Mask = (1 << PageBits) - 1;
  const std::int32_t I = Slot - 1;
  auto& Directory = FDirectories[static_cast<std::size_t>(I >> (2 * PageBits))];
  if (!Directory) Directory = std::make_unique<TChainPage[]>(static_cast<std::size_t>(DirectoryLength()));
  auto& Page = Directory[static_cast<std::size_t>((I >> PageBits) & Mask)];
  if (!Page) Page = std::make_unique<std::unique_ptr<TUnorderedList>[]>(static_cast<std::size_t>(PageLength()));
  auto& Found = Page[static_cast<std::size_t>(I & Mask)];
  if (!Found) {
    Found = std::make_unique<TUnorderedList>(FElementClass, FCompareFunc);
    // SetOwnership reaches existing chains only, so a chain made later has to take over the flag
    // here.
    Found->SetOwnership(FOwnership);
  }
  return *Found;
}

TUnorderedList& THashTable::ChainOf(TObject* Obj) {
  if (FHashFunc == nullptr) RaiseHashFuncNotRegistered();
  return Chain(FHashFunc(Obj, FTableSize));
}

// The result is a snapshot of pointers: a chain first made by a callback during a walk is not
// visited in that walk.
std::vector<TUnorderedList*> THashTable::ChainsInSlotOrder() const {
  std::vector<TUnorderedList*> Chains;
  for (const TPageDirectory& Directory : FDirectories) {
    if (!Directory) continue;
    for (std::int32_t P = 0; P < DirectoryLength(); ++P) {
      if (!Directory[P]) continue;
      for (std::int32_t C = 0; C < PageLength(); ++C)
        if (Directory[P][C]) Chains.push_back(Directory[P][C].get());
    }
  }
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
  // Search has made the match the chain's current node, which is the one DetachCurrent unlinks.
  TObject* Taken = Found.DetachCurrent();
  --FSize;
  return Taken;
}

TObject* THashTable::Search(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList& Found = ChainOf(Obj);
  return Found.Search(Obj, Occurrence) ? Found.GetCurrentObj() : nullptr;
}

void THashTable::Clear() {
  // Emptied chains stay allocated and serve later inserts.
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->Clear();
  FSize = 0;
}

void THashTable::SetOwnership(bool Value) {
  TContainer::SetOwnership(Value);
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->SetOwnership(Value);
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
  // The % operator gives a remainder with the sign of the key: for 7 slots, key -1 leaves -1,
  // becomes 6 and goes to slot 7.
  if (Remainder < 0) Remainder += TableSize;
  return Remainder + 1;
}

// h stays below 74,603,056 (five characters of code 255), so it never
// overflows.
std::int32_t StringHash(std::string_view S, std::int32_t TableSize) {
  CheckTableSize(TableSize);
  const std::size_t Count = std::min<std::size_t>(5, S.size() % 65536);
  std::int32_t H = 0;
  // The cast keeps bytes above 127 from counting as negative. "ab" gives 97 * 23 + 98 = 2329,
  // which is slot 30 of 100.
  for (std::size_t I = 0; I < Count; ++I) H = H * 23 + static_cast<unsigned char>(S[I]);
  return H % TableSize + 1;
}

}  // namespace quillet
