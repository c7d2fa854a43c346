#pragma once
// TStringTable: maps strings to objects. Each entry is a TStringCombo pair
// of a string and an object, kept in an inner THashTable keyed by the
// pair's string (StringHashFunc, so only the first five characters choose
// the chain). Several entries may carry the same string; strings are
// compared with CompareStringCombo, case counting.
//
// Ownership: the table owns every object handed to Insert, through the pair
// that holds it. Delete, Clear and destruction free the pairs and their
// objects; a pair handed back by Detach belongs to the caller, and freeing
// it frees its object too (unless its SetOwnsObj(False) was called).
// Search hands out a pair that stays stored. SetOwnership changes only the
// flag that GetOwnership reports; the table frees pairs and objects all the
// same.

#include <cstdint>
#include <memory>
#include <string>

#include "quillet/ObjBuckt.h"
#include "quillet/ObjHash.h"

namespace quillet {

class TStringTable : public TContainer {
  QUILLET_CLASS(TStringTable, TContainer)

public:
  // An empty table of ATableSize slots.
  // REQUIRES: 1 <= ATableSize <= TArrayIndexMax; raises
  // EInvalidArrayCapacity from the inner table, and no table is made.
  explicit TStringTable(std::int32_t ATableSize);
  // Blank instance for object streams: no element class, an empty inner
  // table of one slot.
  TStringTable();
  // Clears, then frees the inner table.
  ~TStringTable() override;

  std::int32_t GetSize() const override;
  bool QueryEmpty() const override;

  // Adds the entry (S, Obj) behind any entry with the same string; the
  // table owns Obj (which may be none) from the call on, also when the call
  // fails: an error while the pair is made or stored frees the pair and
  // Obj, leaves the table as it was and reaches the caller.
  void Insert(const std::string& S, TObject* Obj);
  // Frees the Occurrence-th entry with string S (oldest first) and its
  // object; False when there is no such entry.
  bool Delete(const std::string& S, std::int32_t Occurrence);
  // Takes the Occurrence-th entry with string S out and hands the pair to
  // the caller; none when there is no such entry.
  TStringCombo* Detach(const std::string& S, std::int32_t Occurrence);
  // The Occurrence-th pair with string S, which stays stored; none when
  // there is no such entry.
  TStringCombo* Search(const std::string& S, std::int32_t Occurrence);
  // Delete, Detach and Search raise EInvalidOccurrenceSought for an
  // Occurrence below 1, changing nothing.

  // Frees every pair and its object.
  void Clear() override;
  // Hand the callback each TStringCombo pair, by slot and within a slot
  // from the oldest.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;

  // The inner table, for the stream writer; the string table keeps it.
  const THashTable& GetHashTable() const noexcept { return *FHashTable; }
  // For the stream reader: takes ATable as the inner table (the old one is
  // freed with its entries). Raises EInvalidCast unless ATable is present
  // and holds TStringCombo pairs (its element class is TStringCombo or
  // derived from it); the table is then unchanged.
  void SetHashTable(std::unique_ptr<THashTable> ATable);

private:
  std::unique_ptr<THashTable> FHashTable;
};

// The string table's hash function: StringHash of the pair's string.
// Raises EInvalidCast for an object that is not a TStringCombo.
std::int32_t StringHashFunc(TObject* Obj, std::int32_t TableSize);

// Registers StringHashFunc under the name "StringHashFunc". Raises
// EDuplicateHashFunc when run twice without FinalObjPerst.
void InitStrTable();

}  // namespace quillet
