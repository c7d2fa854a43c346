#pragma once
// Stream payload of the three lists (the node-container part of
// quillet/ObjBaseStream.h) and their registration.
//
// An unordered or circular list reads back in the written order; an ordered
// list sorts again with its own insertion, which puts a new object before
// the equal ones, so equal objects come back in reverse order. Reading an
// ordered list costs time quadratic in its size.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TOrderedList (or derived); otherwise
// as WriteNodeContainer and ReadNodeContainer.
void WriteList(TObject* Obj, TObjectWriter& Writer);
void ReadList(TObject* Obj, TObjectReader& Reader);

// Registers TOrderedList, TUnorderedList and TCircularList.
void InitObjListStream();

}  // namespace quillet
