#include "platform/TList.h"

#include <string>

#include "platform/Exception.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TList)

namespace {
[[noreturn]] void RaiseListIndex(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

TObject* TList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndex(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

int TList::Add(TObject* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

TObject* TList::Last() const { return Get(Count() - 1); }

}  // namespace quillet
