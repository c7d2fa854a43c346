#pragma once
// Stream payloads of the value holders and their registration.
//
//   TBucket and descendants  integer  the block's size
//                            raw      that many bytes, the value's machine form
//
// The registration covers TBucket, its fifteen typed descendants and the
// compare functions of the buckets under their own names.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TBucket. Reading takes the stored
// size's low 16 bits and raises "Stream read error" when fewer bytes are
// left, before allocating.
void WriteBucket(TObject* Obj, TObjectWriter& Writer);
void ReadBucket(TObject* Obj, TObjectReader& Reader);

void InitObjBucktStream();

}  // namespace quillet
