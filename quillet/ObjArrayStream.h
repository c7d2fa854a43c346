#pragma once
// Stream payload of TArray and its registration.
//
//   container part (quillet/ObjBaseStream.h)
//   integer   n, the number of objects
//   integer   the capacity
//   integer   the growth step
//   Boolean   the sorted flag
//   n child records, positions 1 to n
//
// Reading allocates the stored capacity (1 to the object stream's
// FMaxStoredCapacity, else EInvalidArrayCapacity, before allocating) and
// appends the objects with Insert, which may turn the sorted flag off but
// never on.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TArray; otherwise what the container
// part, the child records and Insert raise.
void WriteArray(TObject* Obj, TObjectWriter& Writer);
void ReadArray(TObject* Obj, TObjectReader& Reader);

void InitObjArrayStream();

}  // namespace quillet
