#pragma once
// THashTable: objects spread over a fixed number of slots by a hash
// function, each slot a chain (an unsorted TUnorderedList) in insertion
// order. The table keeps duplicates and never grows or rehashes; a lookup
// costs one hash call and a walk of one chain. It has no current position.
//
// Equality is the table's compare function, called as (sought object,
// stored object). The hash function must give the same slot to any two
// objects that compare equal.
//
// Ownership: with the flag on, Delete, Clear and destruction destroy the
// objects they remove; Detach hands its object back alive. The chains do
// the destroying and always carry the table's flag. The table owns its
// chains. A slot's chain is made when an object first goes to that slot
// (a lookup makes none), so the memory a table takes follows the slots its
// objects went to, not its size: a table of 2^29 - 1 slots with two objects
// takes a few hundred bytes, and each object in a slot of its own about 150
// (its chain, its node and the chain's place in the table).
//
// Also the helpers from which hash functions are built, IntegerHash and
// StringHash.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "quillet/ObjArray.h"
#include "quillet/ObjList.h"

namespace quillet {

class THashTable : public TContainer {
  QUILLET_CLASS(THashTable, TContainer)

public:
  // ATableSize slots, whose chains are TUnorderedLists of AClass ordered by
  // ACompare; ownership on. AHashFunc maps an object to 1..ATableSize.
  // REQUIRES: 1 <= ATableSize <= TArrayIndexMax; raises
  // EInvalidArrayCapacity before anything is built.
  THashTable(TClassRef AClass, TCompareFunc ACompare, THashFunc AHashFunc, std::int32_t ATableSize);
  // Blank instance for object streams: no slots, no hash function. Only
  // GetSize, QueryEmpty, the ownership flag, the walks and Clear work on it.
  THashTable();
  // Clears (applying ownership), then frees the chains.
  ~THashTable() override;

  THashFunc GetHashFunc() const noexcept { return FHashFunc; }
  std::int32_t GetTableSize() const noexcept { return FTableSize; }
  // For the stream reader: gives a table that holds no objects AHashFunc
  // and ATableSize slots, as the constructor does; the old chains go.
  // REQUIRES: the table is empty (raises Exception); 1 <= ATableSize <=
  // TArrayIndexMax (raises EInvalidArrayCapacity, the table unchanged).
  void SetUpSlots(THashFunc AHashFunc, std::int32_t ATableSize);

  // Every operation that takes an object first calls the hash function
  // once, before any check; an error it raises reaches the caller
  // unchanged. A slot number outside 1..table size raises EInvalidIndex;
  // then the chain raises EInvalidObjectType for an absent object or one of
  // the wrong class, and EInvalidOccurrenceSought for an Occurrence below 1.
  // A failed call changes nothing.

  // Appends Obj at the tail of its chain, behind any equal object.
  virtual void Insert(TObject* Obj);
  // Removes the Occurrence-th object equal to Obj (oldest first) and
  // releases it; False when there is no such object.
  virtual bool Delete(TObject* Obj, std::int32_t Occurrence);
  // Removes the Occurrence-th object equal to Obj and hands it to the
  // caller, who owns it from then on; none when there is no such object.
  TObject* Detach(TObject* Obj, std::int32_t Occurrence);
  // The Occurrence-th object equal to Obj, which stays stored; none when
  // there is no such object.
  TObject* Search(TObject* Obj, std::int32_t Occurrence);

  // Clears every chain.
  void Clear() override;
  // Sets the table's flag and every chain's.
  void SetOwnership(bool Value) override;
  // By slot from 1 to the table size, and within a slot from the oldest.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;

private:
  // The slot number the hash function gives Obj. Raises EInvalidIndex
  // outside 1..table size.
  std::int32_t SlotOf(TObject* Obj) const;
  // The chain of Slot; none when no object has gone there yet.
  TUnorderedList* FindChain(std::int32_t Slot) const noexcept;
  // Makes the chain of Slot with Obj in it. Raises as InsertAtTail; the
  // table is unchanged then.
  void AddChain(std::int32_t Slot, TObject* Obj);
  // The chain of Obj's slot, or none once an empty chain's Search has
  // checked Obj and Occurrence (and raised as a chain does).
  TUnorderedList* ChainToSearch(TObject* Obj, std::int32_t Occurrence) const;
  // The chains made so far, by slot.
  std::vector<TUnorderedList*> ChainsInSlotOrder() const;

  // The chains made so far, by open addressing on the slot number: a
  // chain's place is found from the Fibonacci hash of its slot, walking on
  // to the next place while the chain there is another slot's. At most
  // half the places are taken, so they cost 16 to 32 bytes a chain. Once
  // the chains would fill half the slots, every slot gets a place of its
  // own, slot S the place S - 1, and a lookup walks no further; the places
  // then cost at most 32 bytes a chain.
  class TChain : public TUnorderedList {
  public:
    TChain(TClassRef AClass, TCompareFunc ACompare, std::int32_t ASlot) noexcept
        : TUnorderedList(AClass, ACompare), FSlot(ASlot) {}
    const std::int32_t FSlot;  // the slot whose chain this is
  };
  // Whether there are as many places as slots (place S - 1 is slot S's).
  bool EverySlotHasAPlace() const noexcept;
  // Where the walk for Slot starts.
  std::size_t HomeOf(std::int32_t Slot) const noexcept;
  // The place of Slot's chain, or the free place where it would go.
  std::size_t PlaceOf(std::int32_t Slot) const noexcept;
  // Doubles the places when one more chain would fill more than half of
  // them, or gives every slot its place when the chains would fill half
  // the slots. Raises std::bad_alloc, the table unchanged.
  void MakeRoomForChain();

  std::vector<std::unique_ptr<TChain>> FChains;  // empty, or a power of two of places
  int FPlaceBits = 0;                            // log2 of the number of places
  std::int32_t FChainCount = 0;
  THashFunc FHashFunc = nullptr;
  std::int32_t FTableSize = 0;
};

// (Key mod TableSize) + 1. A negative key is taken modulo TableSize the
// mathematical way (a negative remainder has TableSize added), so -1 goes
// to slot TableSize and keys that differ by a multiple of TableSize share a
// slot. REQUIRES: TableSize >= 1; raises EInvalidArrayCapacity.
std::int32_t IntegerHash(std::int32_t Key, std::int32_t TableSize);

// Built from the first five characters (as 8-bit codes) of S, the length
// being taken modulo 65536, so strings that share their first five
// characters share a slot and case counts. The empty string gives 1.
// REQUIRES: TableSize >= 1; raises EInvalidArrayCapacity.
std::int32_t StringHash(std::string_view S, std::int32_t TableSize);

}  // namespace quillet
