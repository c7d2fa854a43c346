#pragma once
// The platform's growable pointer list: positions from 0, no ownership.
// Clearing the list only forgets the pointers.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/TObject.h"

namespace quillet {

class TList : public TObject {
  QUILLET_CLASS(TList, TObject)

public:
  TList() = default;
  // Counted as a change when the list counts its changes: a new list may
  // be given its address.
  ~TList() override { CountChange(); }

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  // REQUIRES: 0 <= Index < Count; otherwise raises EListError
  // "List index out of bounds (Index)".
  TObject* Get(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndex(Index);
    return FItems[static_cast<std::size_t>(Index)];
  }
  // Appends Item (which may be null) and returns its index. Invalidates
  // nothing but iterators of the underlying storage.
  int Add(TObject* Item) {
    FItems.push_back(Item);
    CountChange();
    return Count() - 1;
  }
  void Clear() noexcept {
    FItems.clear();
    CountChange();
  }
  // The last item; raises EListError when the list is empty.
  TObject* Last() const;

  // From now on every change (Add, Clear) and the destruction of the list
  // add one to Counter, which must outlive the list; null stops counting.
  // An owner that keeps a copy of what many lists hold sees from one
  // counter that none of them has changed, without reading them.
  void CountChangesIn(std::atomic<std::uint64_t>* Counter) noexcept { FChangeCounter = Counter; }

private:
  [[noreturn]] static void RaiseListIndex(int Index);
  void CountChange() noexcept {
    if (FChangeCounter != nullptr) FChangeCounter->fetch_add(1, std::memory_order_relaxed);
  }

  std::vector<TObject*> FItems;
  std::atomic<std::uint64_t>* FChangeCounter = nullptr;
};

}  // namespace quillet
