#pragma once
// TArray: the indexed container. A block of object slots addressed by
// positions 1..GetSize, growing by a fixed step when full (never, when the
// step is 0), with a flag that tracks whether the objects are in ascending
// order by the compare function so that a binary search can be refused on
// unsorted contents.
//
// Ownership follows TContainer: with the flag on, Delete, Clear, SetObj and
// destruction destroy the objects they drop. The array never hands an object
// back by removing it; GetObj leaves it stored.
//
// Sorted state: FSorted is True when no object compares cmpGreater than its
// successor, as far as the array can tell from looking at the neighbours of
// each written position. It turns False when a write breaks the order next
// to the written position, on SetCompareFunc and on a Swap of unequal
// objects; it turns True again only through Clear, ShellSort, QuickSort, or a
// Delete that leaves fewer than 2 objects.
//
// Neither sort is stable. References obtained with GetObj stay valid until
// the object is dropped; positions change with Delete, Swap and the sorts.

#include <cstdint>
#include <memory>

#include "quillet/ObjBase.h"

namespace quillet {

class TArray : public TContainer {
  QUILLET_CLASS(TArray, TContainer)

public:
  // An empty array with ACapacity slots, marked sorted, ownership on.
  // ADelta is the growth step (0: never grows; a negative step makes growth
  // fail, see Insert). ACompare orders and matches the objects; while it is
  // absent, writes mark the array unsorted, and the sorts and searches raise
  // ECompareFuncNotRegistered.
  // REQUIRES: 1 <= ACapacity <= TArrayIndexMax; raises EInvalidArrayCapacity
  // before anything is allocated.
  TArray(TClassRef AClass, TCompareFunc ACompare, std::int32_t ACapacity, std::int32_t ADelta);
  // Blank instance for object streams: no element class, no compare
  // function, one slot, growth step 0.
  TArray();
  // Clears (applying ownership), then frees the slot block.
  ~TArray() override;

  std::int32_t GetCapacity() const noexcept { return FCapacity; }
  std::int32_t GetDelta() const noexcept { return FDelta; }
  bool QuerySorted() const noexcept { return FSorted; }
  // FCapacity - FSize.
  std::int32_t GetFreeSpace() const noexcept { return FCapacity - FSize; }

  // The object at position P; it stays stored.
  // REQUIRES: 1 <= P <= GetSize; raises EInvalidIndex.
  TObject* GetObj(TArrayIndex P) const;
  // Replaces the object at P, releasing the old one (nothing is released
  // when Obj is the object already stored there), then updates the sorted
  // state from P's neighbours.
  // Raises EInvalidObjectType (checked first), then EInvalidIndex.
  virtual void SetObj(TArrayIndex P, TObject* Obj);
  // Appends Obj at position GetSize + 1, growing by the step when full.
  // Raises EInvalidObjectType; EContainerIsFull when the array already holds
  // TArrayIndexMax objects, or is full with a growth step of 0; growth with a
  // negative step raises what SetCapacity raises for the smaller capacity.
  void Insert(TObject* Obj);
  // Releases the object at P and moves the last object into its place, so
  // the order is not kept. REQUIRES: 1 <= P <= GetSize; raises EInvalidIndex.
  void Delete(TArrayIndex P);
  // Releases positions 1..GetSize in order; keeps the capacity; marks the
  // array sorted.
  void Clear() override;
  // Sets the capacity to N (may shrink down to the size); nothing happens
  // when N is the capacity already. Positions and objects stay. Growing
  // allocates nothing: slots are allocated as objects arrive, so a large
  // capacity (one read from a stream, say) costs memory only when filled.
  // REQUIRES: 1 <= N <= TArrayIndexMax (EInvalidArrayCapacity) and
  // N >= GetSize (ENewArraySizeTooSmall).
  void SetCapacity(std::int32_t N);
  void SetDelta(std::int32_t N) noexcept { FDelta = N; }
  // REQUIRES: 1 <= P <= GetSize; raises EInvalidIndex.
  void CheckIndex(TArrayIndex P) const;
  // Updates the sorted flag after the object at P was written, looking only
  // at P's neighbours; never turns the flag True.
  // REQUIRES: 1 <= P <= GetSize; raises EInvalidIndex.
  void CheckSortedState(TArrayIndex P);
  // Replaces the compare function and marks the array unsorted, whatever
  // its size.
  void SetCompareFunc(TCompareFunc F) noexcept;

  // Position of an object equal to Obj, or 0. Calls the compare function as
  // (Obj, stored object); among several equal objects it returns whichever
  // the halving meets first.
  // Raises EInvalidObjectType, ECompareFuncNotRegistered, then
  // EArrayNotSorted when the array is marked unsorted and not empty.
  TArrayIndex BinarySearch(TObject* Obj) const;
  // Lowest position whose object is equal to Obj, or 0. Calls the compare
  // function as (stored object, Obj). Raises EInvalidObjectType, then
  // ECompareFuncNotRegistered.
  TArrayIndex LinearSearch(TObject* Obj) const;
  // Exchanges two objects; marks the array unsorted when they are not equal.
  // REQUIRES: both positions in 1..GetSize; raises EInvalidIndex.
  void Swap(TArrayIndex P, TArrayIndex Q);
  // Exchanges two slots with no check and no change to the sorted flag.
  // REQUIRES (unchecked): both positions in 1..GetSize.
  void LocalSwap(TArrayIndex P, TArrayIndex Q) noexcept;
  // Both sort ascending in place and mark the array sorted. An exception of
  // the compare function leaves the objects partly reordered and the flag as
  // it was. Raise ECompareFuncNotRegistered without a compare function.
  void ShellSort();
  void QuickSort();

  // Call the callback for positions 1 up to the size at the start of the
  // walk, stopping early when the callback shrinks the array.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;

private:
  void CheckCompareFunc() const;
  TObject*& Slot(TArrayIndex P) const noexcept { return FItems[P - 1]; }
  bool Greater(TArrayIndex P, TArrayIndex Q) const { return FCompareFunc(Slot(P), Slot(Q)) == cmpGreater; }
  // Splits L..R around the object at R (after the median of three) and
  // returns the pivot's final position.
  TArrayIndex Partition(TArrayIndex L, TArrayIndex R);
  void MedianOfThree(TArrayIndex L, TArrayIndex Mid, TArrayIndex R);
  template <class F>
  void Walk(const F& Call);

  std::int32_t FCapacity;
  std::int32_t FDelta;
  bool FSorted = true;
  // Replaces the slot block by one of N slots. REQUIRES: FSize <= N.
  void Reallocate(std::int32_t N);
  std::unique_ptr<TObject*[]> FItems;
  // Slots allocated in FItems: from FSize to FCapacity.
  std::int32_t FBlockSize = 0;
};

}  // namespace quillet
