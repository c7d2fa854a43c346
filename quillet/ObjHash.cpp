/*
 * Spreads objects over numbered slots and keeps a list for each slot that has been used. An
 * operation on an object gets its slot number (SlotOf), finds that slot's chain in a power-of-two
 * vector of places (FindChain, PlaceOf) and leaves comparing, checking and destroying to the
 * chain. Whole-table walks first sort the chains by slot, because the places may be in hash order.
 * FChains, FPlaceBits and FChainCount describe one layout and must change together.
 */
#include "quillet/ObjHash.h"

#include <algorithm>
#include <bit>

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
  // Emptied chains may remain from earlier objects, so they go together with the two figures that
  // describe their layout.
  FChains.clear();
  FPlaceBits = 0;
  FChainCount = 0;
  FHashFunc = AHashFunc;
  FTableSize = ATableSize;
}

THashTable::THashTable() : TContainer(nullptr) {}

THashTable::~THashTable() { THashTable::Clear(); }

std::int32_t THashTable::SlotOf(TObject* Obj) const {
  if (FHashFunc == nullptr) RaiseHashFuncNotRegistered();
  const std::int32_t Slot = FHashFunc(Obj, FTableSize);
  // The number becomes a vector index in HomeOf, so a slot such as 0, which would give index -1,
  // must stop here.
  if (Slot < 1 || Slot > FTableSize) RaiseInvalidIndex();
  return Slot;
}

bool THashTable::EverySlotHasAPlace() const noexcept {
  return FChains.size() >= static_cast<std::size_t>(FTableSize);
}

std::size_t THashTable::HomeOf(std::int32_t Slot) const noexcept {
  if (EverySlotHasAPlace()) return static_cast<std::size_t>(Slot - 1);
  // The product wraps at 32 bits and its top FPlaceBits bits are the place. With 8 places (3
  // bits), slot 1 gives 0x9E3779B9 >> 29 = 4 and slot 2 gives 0x3C6EF372 >> 29 = 1.
  return (static_cast<std::uint32_t>(Slot) * 0x9E3779B9u) >> (32 - FPlaceBits);
}

std::size_t THashTable::PlaceOf(std::int32_t Slot) const noexcept {
  // Needs a non-empty FChains. The walk wraps by the mask and ends because MakeRoomForChain either
  // keeps places free or gives each slot its own.
  const std::size_t Mask = FChains.size() - 1;
  std::size_t Place = HomeOf(Slot);
  while (FChains[Place] && FChains[Place]->FSlot != Slot) Place = (Place + 1) & Mask;
  return Place;
}

TUnorderedList* THashTable::FindChain(std::int32_t Slot) const noexcept {
  return FChains.empty() ? nullptr : FChains[PlaceOf(Slot)].get();
}

void THashTable::MakeRoomForChain() {
  const std::size_t Chains = static_cast<std::size_t>(FChainCount) + 1;
  // With 100 slots the first chain makes 8 places, the fifth 16 (10 > 8), the ninth 32, the 17th
  // 64 and the 33rd 128; from then on each slot has its place.
  if (EverySlotHasAPlace() || 2 * Chains <= FChains.size()) return;
  int Bits = std::max(FPlaceBits + 1, 3);
  if (2 * Chains >= static_cast<std::size_t>(FTableSize))
    Bits = std::max(static_cast<int>(std::bit_width(static_cast<std::uint32_t>(FTableSize - 1))), 3);
  // Allocating before any change keeps the table whole on failure. FPlaceBits must be set before
  // the loop, as PlaceOf depends on it.
  std::vector<std::unique_ptr<TChain>> Old(std::size_t{1} << Bits);
  Old.swap(FChains);
  FPlaceBits = Bits;
  for (std::unique_ptr<TChain>& Entry : Old)
    if (Entry) FChains[PlaceOf(Entry->FSlot)] = std::move(Entry);
}

void THashTable::AddChain(std::int32_t Slot, TObject* Obj) {
  // Making room can move chains, so it precedes PlaceOf. The chain is filled before it is stored,
  // so a refused object leaves none behind.
  MakeRoomForChain();
  auto Made = std::make_unique<TChain>(FElementClass, FCompareFunc, Slot);
  Made->SetOwnership(FOwnership);
  Made->InsertAtTail(Obj);
  FChains[PlaceOf(Slot)] = std::move(Made);
  ++FChainCount;
}

TUnorderedList* THashTable::ChainToSearch(TObject* Obj, std::int32_t Occurrence) const {
  TUnorderedList* Found = FindChain(SlotOf(Obj));
  // The temporary empty list raises the same errors for a bad object or occurrence as an existing
  // chain would.
  if (Found == nullptr) TUnorderedList(FElementClass, FCompareFunc).Search(Obj, Occurrence);
  return Found;
}

std::vector<TUnorderedList*> THashTable::ChainsInSlotOrder() const {
  std::vector<TChain*> Made;
  Made.reserve(static_cast<std::size_t>(FChainCount));
  for (const std::unique_ptr<TChain>& Entry : FChains)
    if (Entry) Made.push_back(Entry.get());
  std::sort(Made.begin(), Made.end(), [](const TChain* A, const TChain* B) { return A->FSlot < B->FSlot; });
  return {Made.begin(), Made.end()};
}

void THashTable::Insert(TObject* Obj) {
  const std::int32_t Slot = SlotOf(Obj);
  if (TUnorderedList* Found = FindChain(Slot))
    Found->InsertAtTail(Obj);
  else
    AddChain(Slot, Obj);
  ++FSize;
}

bool THashTable::Delete(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList* Found = ChainToSearch(Obj, Occurrence);
  if (Found == nullptr || !Found->Delete(Obj, Occurrence)) return false;
  --FSize;
  return true;
}

TObject* THashTable::Detach(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList* Found = ChainToSearch(Obj, Occurrence);
  if (Found == nullptr || !Found->Search(Obj, Occurrence)) return nullptr;
  TObject* Taken = Found->DetachCurrent();
  --FSize;
  return Taken;
}

TObject* THashTable::Search(TObject* Obj, std::int32_t Occurrence) {
  TUnorderedList* Found = ChainToSearch(Obj, Occurrence);
  return Found != nullptr && Found->Search(Obj, Occurrence) ? Found->GetCurrentObj() : nullptr;
}

void THashTable::Clear() {
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->Clear();
  FSize = 0;
}

void THashTable::SetOwnership(bool Value) {
  TContainer::SetOwnership(Value);
  for (const std::unique_ptr<TChain>& Entry : FChains)
    if (Entry) Entry->SetOwnership(Value);
}

void THashTable::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->ForEachCallProc(Proc, CallBackData);
}

void THashTable::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  for (TUnorderedList* Found : ChainsInSlotOrder()) Found->ForEachCallMethod(Method, CallBackData);
}

std::int32_t IntegerHash(std::int32_t Key, std::int32_t TableSize) {
  CheckTableSize(TableSize);
  // C++ gives the remainder the key's sign, so with 7 slots key -1 gives -1, then 6, then slot 7.
  std::int32_t Remainder = Key % TableSize;
  if (Remainder < 0) Remainder += TableSize;
  return Remainder + 1;
}

// h stays below 74,603,056 (five characters of code 255), so it never
// overflows.
std::int32_t StringHash(std::string_view S, std::int32_t TableSize) {
  CheckTableSize(TableSize);
  // A length of 65538 counts as 2 characters. For "AB" and 100 slots, H is 65 * 23 + 66 = 1561,
  // giving slot 62.
  const std::size_t Count = std::min<std::size_t>(5, S.size() % 65536);
  std::int32_t H = 0;
  for (std::size_t I = 0; I < Count; ++I) H = H * 23 + static_cast<unsigned char>(S[I]);
  return H % TableSize + 1;
}

}  // namespace quillet
