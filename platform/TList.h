#pragma once
// The platform's growable pointer list: positions from 0, no ownership.
// Clearing the list only forgets the pointers.

#include <vector>

#include "platform/TObject.h"

namespace quillet {

class TList : public TObject {
  QUILLET_CLASS(TList, TObject)

public:
  TList() = default;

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
    return Count() - 1;
  }
  void Clear() noexcept { FItems.clear(); }
  // The last item; raises EListError when the list is empty.
  TObject* Last() const;

private:
  [[noreturn]] static void RaiseListIndex(int Index);

  std::vector<TObject*> FItems;
};

}  // namespace quillet
