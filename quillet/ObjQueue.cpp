/*
 * Both queues share removal from the front and differ only in the inner container they pass to the
 * base and in how an object enters it.
 */
#include "quillet/ObjQueue.h"

#include "quillet/ObjBTree.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TQueue)
QUILLET_DEFINE_CLASS(TPriorityQueue)

TQueue::TQueue(TClassRef AClass)
    : TQueue(AClass, CompareEqual, std::make_unique<TUnorderedList>(AClass, CompareEqual)) {}

TQueue::TQueue(TClassRef AClass, TCompareFunc ACompare, std::unique_ptr<TNodeContainer> AList)
    : TInnerListContainer(AClass, ACompare, std::move(AList)) {}

// Needs the list's own tail insertion, so a subclass with another inner container must override
// this, or the cast raises EInvalidCast.
void TQueue::EnQueue(TObject* Obj) { ObjectAs<TUnorderedList>(FList.get()).InsertAtTail(Obj); }

TObject* TQueue::DeQueue() { return DetachFirst(); }

TPriorityQueue::TPriorityQueue(TClassRef AClass, TCompareFunc ACompare)
    : TQueue(AClass, ACompare, std::make_unique<TBinaryTree>(AClass, ACompare)) {}

// The tree picks the place by ACompare, so enqueuing 3, 1, 2 in ascending order dequeues 1, 2, 3.
void TPriorityQueue::EnQueue(TObject* Obj) { FList->Insert(Obj); }

}  // namespace quillet
