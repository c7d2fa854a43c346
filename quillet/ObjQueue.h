#pragma once
// TQueue: first in, first out, over an inner TUnorderedList (the front is
// its head, new objects join at the tail). TPriorityQueue: a queue over an
// inner TBinaryTree, so that the least object by the compare function leaves
// first and, among objects that compare equal, the earliest enqueued.
//
// Sizes, walks, Clear and ownership are the inner container's
// (TInnerListContainer, ObjStack.h): the flags of queue and inner container
// always agree. DeQueue hands the object back alive whatever the flag.

#include "quillet/ObjStack.h"

namespace quillet {

class TQueue : public TInnerListContainer {
  QUILLET_CLASS(TQueue, TContainer)

public:
  // An empty queue of AClass objects (none: refuses every object until a
  // stream reader fills it).
  explicit TQueue(TClassRef AClass = nullptr);

  // Raises EInvalidObjectType for an absent object or one of another class;
  // nothing changes then.
  virtual void EnQueue(TObject* Obj);
  // Takes the front object out and hands it to the caller alive. Raises
  // EContainerIsEmpty when the queue is empty.
  virtual TObject* DeQueue();

protected:
  TQueue(TClassRef AClass, TCompareFunc ACompare, std::unique_ptr<TNodeContainer> AList);
};

class TPriorityQueue : public TQueue {
  QUILLET_CLASS(TPriorityQueue, TQueue)

public:
  // ACompare orders the objects; the least leaves first.
  // REQUIRES: ACompare present before the first EnQueue.
  explicit TPriorityQueue(TClassRef AClass = nullptr, TCompareFunc ACompare = nullptr);

  // Inserts into the tree. Raises EInvalidObjectType as TQueue::EnQueue.
  // DeQueue (inherited) takes the tree's first object: the least, and the
  // earliest enqueued of those that compare equal to it.
  void EnQueue(TObject* Obj) override;
};

}  // namespace quillet
