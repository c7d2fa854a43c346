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
// chains. A slot's chain is made when an object first goes to that slot (or
// a lookup first asks it), and with it the page of up to 1024 slots that
// holds it, so the memory a table takes follows the objects it holds, not
// its size: a table of 2^29 - 1 slots with two objects takes tens of
// kilobytes.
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
  // The chain of Obj's slot.
  TUnorderedList& ChainOf(TObject* Obj);
  // The chain of slot Slot, made when first asked. Raises EInvalidIndex
  // outside 1..table size.
  TUnorderedList& Chain(std::int32_t Slot);
  // The chains made so far, by slot.
  std::vector<TUnorderedList*> ChainsInSlotOrder() const;

  // Slot S is chain I % 1024 of page I / 1024 % 1024 of directory
  // I / 2^20, with I = S - 1 (below 2^29). Directories and pages are made
  // on first use, none longer than the table needs (a table of 7 slots has
  // one page of 7 chains). Pages hang below directories, not straight
  // below the list, because a list of every page of 2^29 slots would take
  // 4 MiB before the first object; this way two objects take 36 KiB.
  static constexpr int PageBits = 10;
  using TChainPage = std::unique_ptr<std::unique_ptr<TUnorderedList>[]>;
  using TPageDirectory = std::unique_ptr<TChainPage[]>;
  // The directory list for ATableSize slots, every directory still absent.
  // Raises EInvalidArrayCapacity outside 1..TArrayIndexMax.
  static std::vector<TPageDirectory> NewDirectories(std::int32_t ATableSize);
  // Pages in a directory and chains in a page, for this table size.
  std::int32_t DirectoryLength() const noexcept;
  std::int32_t PageLength() const noexcept;

  std::vector<TPageDirectory> FDirectories;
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
