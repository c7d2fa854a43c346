#pragma once
// Stream payloads of the stack and the queues, and their registration.
//
//   TStack                      container part, then the inner
//                               TUnorderedList as a child record (top first)
//   TQueue, TPriorityQueue      container part, then the inner container as
//                               a child record (a TUnorderedList, front
//                               first, or a TBinaryTree)
//
// The inner container is read with ownership on, so the flags of outer and
// inner container agree.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TStack (a TQueue), and when reading
// an inner record of another class than TUnorderedList (any
// TNodeContainer).
void WriteStack(TObject* Obj, TObjectWriter& Writer);
void ReadStack(TObject* Obj, TObjectReader& Reader);
void WriteQueue(TObject* Obj, TObjectWriter& Writer);
void ReadQueue(TObject* Obj, TObjectReader& Reader);

// Registers TStack (unit ObjStack).
void InitObjStackStream();
// Registers TQueue and TPriorityQueue (unit ObjQueue).
void InitObjQueueStream();

}  // namespace quillet
