#pragma once
// Doubly linked lists on TNodeContainer: TOrderedList keeps its objects
// sorted by the compare function, TUnorderedList keeps the order in which
// they were inserted, TCircularList is an unordered list whose stepping
// wraps around.
//
// Ownership follows TContainer: with the flag on, Clear, Delete,
// DeleteCurrent, SetCurrentObj and destruction destroy the objects they
// drop; DetachCurrent hands its object back alive. The list owns its nodes.
//
// The compare function is called as (sought or new object, stored object).
//
// Current position afterwards (the marker is cleared whenever its node is
// removed, so GotoMarker then raises EMarkerNotSet):
//   construction, Clear                   none
//   Insert, InsertAtHead, InsertAtTail    the new node
//   SearchAndPosition                     where the walk stopped (none when it
//                                         ran off the end)
//   Search, Delete                        found: the found node / as after
//                                         DetachCurrent; not found: unchanged
//   DetachCurrent, DeleteCurrent          successor; predecessor if the tail
//                                         went; none if the list became empty
//   GetNthObj, GotoNth                    the N-th node
//   ForEachCallProc, ForEachCallMethod    the tail
//   GetCurrentObj, SetCurrentObj,
//   SetMarker, IsOnMarker                 unchanged
// Removing a node invalidates only references to that node.

#include <cstdint>

#include "quillet/ObjBase.h"

namespace quillet {

// A node holds its object in FObj and destroys it when destroyed; the
// lists clear FObj first when the object must survive.
class TListNode : public TNode {
  QUILLET_CLASS(TListNode, TNode)

public:
  TListNode() = default;

  TListNode* FPrev = nullptr;  // none for the head
  TListNode* FNext = nullptr;  // none for the tail
};

class TOrderedList : public TNodeContainer {
  QUILLET_CLASS(TOrderedList, TNodeContainer)

public:
  // Objects must be instances of AClass or of classes derived from it.
  // REQUIRES: ACompare present before anything is searched, deleted or
  // inserted in order; otherwise those raise ECompareFuncNotRegistered.
  TOrderedList(TClassRef AClass, TCompareFunc ACompare) noexcept : TNodeContainer(AClass, ACompare) {}
  // Clears the list with this class's Clear and GetOwnership: a derived
  // class that overrides either clears in its own destructor.
  ~TOrderedList() override;

  // Walk from head to tail through GotoFirst/GotoNext, exactly one pass
  // (also in a circular list). The walk uses the list's own current
  // position: a callback that moves it or changes the list changes the walk.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;
  void Clear() override;

  // Raises EInvalidIndex unless 1 <= N <= size. Walks from the nearer end.
  TObject* GetNthObj(std::int32_t N) override;
  // Sorted insert: before the first object not less than Obj, so among
  // equal objects the newest comes first. Raises EInvalidObjectType.
  void Insert(TObject* Obj) override;
  // Search, then DeleteCurrent when found. Raises as Search.
  bool Delete(TObject* Obj, std::int32_t Occurrence) override;
  // Unlinks the current node and returns its object alive; the caller owns
  // it. Raises EContainerIsEmpty when there is no current node.
  TObject* DetachCurrent() override;
  // Ordered search for the Occurrence-th object equal to Obj; stops at the
  // first greater object. Raises EInvalidObjectType, and
  // EInvalidOccurrenceSought when Occurrence < 1.
  bool Search(TObject* Obj, std::int32_t Occurrence) override;
  // Return whether the list is non-empty.
  bool GotoFirst() override;
  bool GotoLast() override;
  // False, staying put, on the last node or with no current node.
  bool GotoNext() override;
  // False, staying put, on the first node or with no current node.
  bool GotoPrev() override;

  // Ordered search that leaves the current position where the walk stopped
  // (found or not): on the Occurrence-th node not less than Obj, or none off
  // the end. With Occurrence 1 that is the insertion point. Raises as Search.
  bool SearchAndPosition(TObject* Obj, std::int32_t Occurrence);

protected:
  TListNode* Current() const noexcept { return static_cast<TListNode*>(FCurrent); }
  // Checks Obj and the occurrence before anything moves.
  void CheckSearch(const TObject* Obj, std::int32_t Occurrence) const;
  // A new node holding Obj, not linked yet.
  static TListNode* NewNode(TObject* Obj);
  // Links N as head, tail or after Prev (Prev none: at the head); N becomes
  // current and the size grows.
  void LinkAfter(TListNode* Prev, TListNode* N) noexcept;

  TListNode* FTail = nullptr;
  TListNode* FHead = nullptr;

private:
  template <class TCall>
  void Walk(TCall Call, std::int32_t CallBackData);
};

class TUnorderedList : public TOrderedList {
  QUILLET_CLASS(TUnorderedList, TOrderedList)

public:
  using TOrderedList::TOrderedList;

  // Inserts after the current node; with no current node (empty list, or
  // the position ran off the end) at the tail. Successive inserts into an
  // empty list keep their call order. Raises EInvalidObjectType.
  void Insert(TObject* Obj) override;
  // Equality search from the head: only cmpEqual counts. Raises as
  // TOrderedList::Search.
  bool Search(TObject* Obj, std::int32_t Occurrence) override;

  // The new node becomes current. Raise EInvalidObjectType.
  void InsertAtHead(TObject* Obj);
  void InsertAtTail(TObject* Obj);
};

class TCircularList : public TUnorderedList {
  QUILLET_CLASS(TCircularList, TUnorderedList)

public:
  using TUnorderedList::TUnorderedList;

  // From the tail to the head (GotoPrev: from the head to the tail) and
  // True; False, staying put, on an empty list or with no current node.
  bool GotoNext() override;
  bool GotoPrev() override;
};

}  // namespace quillet
