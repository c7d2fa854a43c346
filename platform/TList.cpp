/*
 * Index errors are raised in one place; Last on an empty list asks Get for -1 and raises there.
 */
#include "platform/TList.h"

#include <string>

#include "platform/Exception.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TList)

void TList::RaiseListIndex(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

TObject* TList::Last() const { return Get(Count() - 1); }

}  // namespace quillet
