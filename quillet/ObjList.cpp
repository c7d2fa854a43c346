/*
 * Keeps nodes doubly linked between FHead and FTail, with FCurrent as the one cursor shared by
 * stepping, searching, inserting and removing. Every insertion ends in LinkAfter, which sets both
 * neighbours and the end pointers; the ordered list finds its place with SearchAndPosition, the
 * unordered one uses the cursor or an end. A circular list is linked like the others, with null at
 * both ends, and wraps only in its stepping, so loops over FNext still end.
 */
#include "quillet/ObjList.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TListNode)
QUILLET_DEFINE_CLASS(TOrderedList)
QUILLET_DEFINE_CLASS(TUnorderedList)
QUILLET_DEFINE_CLASS(TCircularList)

TOrderedList::~TOrderedList() { TOrderedList::Clear(); }

template <class TCall>
void TOrderedList::Walk(TCall Call, std::int32_t CallBackData) {
  // Stopping on the tail rather than on GotoNext's answer is the same for a
  // plain list and ends the walk of a circular list after one pass.
  bool Ok = GotoFirst();
  while (Ok) {
    Call(GetCurrentObj(), CallBackData);
    // FCurrent is read after the callback: one that inserts at the tail makes the new node current
    // and last, which ends the walk.
    Ok = FCurrent != FTail && GotoNext();
  }
}

void TOrderedList::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  Walk(Proc, CallBackData);
}

void TOrderedList::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  Walk(Method, CallBackData);
}

void TOrderedList::Clear() {
  FCurrent = nullptr;
  while (FHead != nullptr) {
    TListNode* const Node = FHead;
    FHead = Node->FNext;
    TObject* Obj = Node->FObj;
    // The node would destroy an object it still holds, so it is emptied first and ReleaseObj alone
    // deals with the object.
    Node->FObj = nullptr;
    ForgetNode(Node);
    delete Node;
    ReleaseObj(Obj);
  }
  FSize = 0;
  FTail = nullptr;
}

TObject* TOrderedList::GetNthObj(std::int32_t N) { return StepToNth(N); }

void TOrderedList::CheckSearch(const TObject* Obj, std::int32_t Occurrence) const {
  CheckType(Obj);
  if (Occurrence < 1) RaiseInvalidOccurrenceSought();
  if (FCompareFunc == nullptr) RaiseCompareFuncNotRegistered();
}

// Looking for 4 in 2, 4, 4, 6 with Occurrence 2 passes 2, counts both 4s and returns True. With
// Occurrence 3 the 6 is counted third, R is cmpLess, and the result is False with 6 current.
bool TOrderedList::SearchAndPosition(TObject* Obj, std::int32_t Occurrence) {
  CheckSearch(Obj, Occurrence);
  TComparison R = cmpLess;
  FCurrent = FHead;
  while (FCurrent != nullptr && Occurrence > 0) {
    R = FCompareFunc(Obj, Current()->FObj);
    if (R != cmpGreater) --Occurrence;
    if (Occurrence > 0) FCurrent = Current()->FNext;
  }
  return R == cmpEqual && Occurrence == 0;
}

bool TOrderedList::Search(TObject* Obj, std::int32_t Occurrence) {
  TNode* const Saved = FCurrent;
  const bool Found = SearchAndPosition(Obj, Occurrence);
  if (!Found) FCurrent = Saved;
  return Found;
}

TListNode* TOrderedList::NewNode(TObject* Obj) {
  auto* N = new TListNode();
  N->FObj = Obj;
  return N;
}

// The conditional targets pick either a neighbour's link or the list's own end pointer, so a node
// put into an empty list becomes both FHead and FTail.
void TOrderedList::LinkAfter(TListNode* Prev, TListNode* N) noexcept {
  TListNode* const Next = Prev != nullptr ? Prev->FNext : FHead;
  N->FPrev = Prev;
  N->FNext = Next;
  (Prev != nullptr ? Prev->FNext : FHead) = N;
  (Next != nullptr ? Next->FPrev : FTail) = N;
  FCurrent = N;
  ++FSize;
}

void TOrderedList::Insert(TObject* Obj) {
  CheckType(Obj);
  SearchAndPosition(Obj, 1);
  TListNode* const Before = Current();
  // No node found means that Obj is greater than every stored object and goes behind the tail. If
  // the walk stopped on the head, FPrev is null and LinkAfter links at the head.
  LinkAfter(Before != nullptr ? Before->FPrev : FTail, NewNode(Obj));
}

bool TOrderedList::Delete(TObject* Obj, std::int32_t Occurrence) {
  CheckType(Obj);
  if (!Search(Obj, Occurrence)) return false;
  DeleteCurrent();
  return true;
}

TObject* TOrderedList::DetachCurrent() {
  TListNode* const Node = Current();
  if (Node == nullptr) RaiseContainerIsEmpty();
  TObject* const Obj = Node->FObj;
  Node->FObj = nullptr;
  TListNode* const Prev = Node->FPrev;
  TListNode* const Next = Node->FNext;
  (Prev != nullptr ? Prev->FNext : FHead) = Next;
  (Next != nullptr ? Next->FPrev : FTail) = Prev;
  FCurrent = Next != nullptr ? Next : Prev;
  // ForgetNode needs the node while it still exists, so that the marker does not outlive it.
  ForgetNode(Node);
  delete Node;
  --FSize;
  return Obj;
}

bool TOrderedList::GotoFirst() {
  FCurrent = FHead;
  return FCurrent != nullptr;
}

bool TOrderedList::GotoLast() {
  FCurrent = FTail;
  return FCurrent != nullptr;
}

bool TOrderedList::GotoNext() {
  if (FCurrent == nullptr || FCurrent == FTail) return false;
  FCurrent = Current()->FNext;
  return true;
}

bool TOrderedList::GotoPrev() {
  if (FCurrent == nullptr || FCurrent == FHead) return false;
  FCurrent = Current()->FPrev;
  return true;
}

void TUnorderedList::Insert(TObject* Obj) {
  CheckType(Obj);
  TListNode* const After = Current();
  LinkAfter(After != nullptr ? After : FTail, NewNode(Obj));
}

bool TUnorderedList::Search(TObject* Obj, std::int32_t Occurrence) {
  CheckSearch(Obj, Occurrence);
  // The scan uses a local pointer, so FCurrent moves only on success. It cannot stop early at a
  // greater object, because nothing here is sorted.
  for (TListNode* Node = FHead; Node != nullptr; Node = Node->FNext) {
    if (FCompareFunc(Obj, Node->FObj) == cmpEqual && --Occurrence == 0) {
      FCurrent = Node;
      return true;
    }
  }
  return false;
}

void TUnorderedList::InsertAtHead(TObject* Obj) {
  CheckType(Obj);
  LinkAfter(nullptr, NewNode(Obj));
}

void TUnorderedList::InsertAtTail(TObject* Obj) {
  CheckType(Obj);
  LinkAfter(FTail, NewNode(Obj));
}

bool TCircularList::GotoNext() {
  // The base step also returns False when there is no current node; without this test such a list
  // would jump to its head.
  if (FCurrent == nullptr) return false;
  if (!TUnorderedList::GotoNext()) GotoFirst();
  return true;
}

bool TCircularList::GotoPrev() {
  if (FCurrent == nullptr) return false;
  if (!TUnorderedList::GotoPrev()) GotoLast();
  return true;
}

}  // namespace quillet
