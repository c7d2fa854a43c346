/*
 * Answers a container's questions through an inner container it owns, and builds a stack on that
 * by inserting at the inner list's head and taking from the same end. A missing inner container
 * counts as empty: the size is 0, walks and Clear do nothing, and DetachFirst and PeekFirst raise
 * before they touch the pointer.
 */
#include "quillet/ObjStack.h"

#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TStack)

TInnerListContainer::TInnerListContainer(TClassRef AClass, TCompareFunc ACompare,
                                         std::unique_ptr<TNodeContainer> AList)
    : TContainer(AClass), FList(std::move(AList)) {
  FCompareFunc = ACompare;
}

// Runs while FList still exists, since members are destroyed after this body; the qualified name
// shows that no derived Clear is reached from here.
TInnerListContainer::~TInnerListContainer() { TInnerListContainer::Clear(); }

std::int32_t TInnerListContainer::GetSize() const { return FList ? FList->GetSize() : 0; }

bool TInnerListContainer::QueryEmpty() const { return !FList || FList->QueryEmpty(); }

void TInnerListContainer::SetOwnership(bool Value) {
  FOwnership = Value;
  if (FList) FList->SetOwnership(Value);
}

void TInnerListContainer::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  if (FList) FList->ForEachCallProc(Proc, CallBackData);
}

void TInnerListContainer::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  if (FList) FList->ForEachCallMethod(Method, CallBackData);
}

void TInnerListContainer::Clear() {
  if (FList) FList->Clear();
}

void TInnerListContainer::SetInnerList(std::unique_ptr<TNodeContainer> AList) {
  FList = std::move(AList);
  // Without an inner container the flag falls back to on.
  FOwnership = !FList || FList->GetOwnership();
}

TObject* TInnerListContainer::DetachFirst() {
  if (QueryEmpty()) RaiseContainerIsEmpty();
  FList->GotoFirst();
  return FList->DetachCurrent();
}

TObject* TInnerListContainer::PeekFirst() {
  if (QueryEmpty()) RaiseContainerIsEmpty();
  FList->GotoFirst();
  return FList->GetCurrentObj();
}

TStack::TStack(TClassRef AClass)
    : TInnerListContainer(AClass, CompareEqual, std::make_unique<TUnorderedList>(AClass, CompareEqual)) {}

// The cast needs a TUnorderedList inside, which the constructor makes and ReadStack insists on.
// After pushing A and then B, B is at the head and Pop returns it.
void TStack::Push(TObject* Obj) { ObjectAs<TUnorderedList>(FList.get()).InsertAtHead(Obj); }

TObject* TStack::Pop() { return DetachFirst(); }

TObject* TStack::PeekTop() { return PeekFirst(); }

}  // namespace quillet
