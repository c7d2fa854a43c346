#pragma once
// Stream payloads of the value holders and their registration.
//
//   TStringCombo             string   the pair's string
//                            Boolean  whether the pair holds an object
//                            if so, the object as a child record
//   TBucket and descendants  integer  the block's size
//                            raw      that many bytes, the value's machine form
//
// The registration covers TStringCombo, TBucket and its fifteen typed
// descendants, and the compare functions of the pairs and the buckets under
// their own names.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TBucket. Reading takes the stored
// size's low 16 bits and raises "Stream read error" when fewer bytes are
// left, before allocating.
// Raise EInvalidCast unless Obj is a TStringCombo. A pair read owns its
// object.
void WriteStringCombo(TObject* Obj, TObjectWriter& Writer);
void ReadStringCombo(TObject* Obj, TObjectReader& Reader);
void WriteBucket(TObject* Obj, TObjectWriter& Writer);
void ReadBucket(TObject* Obj, TObjectReader& Reader);

void InitObjBucktStream();

}  // namespace quillet
