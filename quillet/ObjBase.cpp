/*
 * Releases objects and moves the position for containers. Dropped objects go through ReleaseObj,
 * which destroys them only under ownership, and StepToNth reaches an index through the derived
 * class's own stepping.
 */
#include "quillet/ObjBase.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TContainer)
QUILLET_DEFINE_CLASS(TNode)
QUILLET_DEFINE_CLASS(TNodeContainer)

void TContainer::CheckType(const TObject* Obj) const {
  if (FElementClass == nullptr || !IsInstanceOf(Obj, FElementClass)) RaiseInvalidObjectType();
}

void TContainer::ReleaseObj(TObject* Obj) const {
  if (GetOwnership()) delete Obj;
}

TNode::~TNode() { delete FObj; }

TObject* TNodeContainer::GetCurrentObj() const {
  if (FCurrent == nullptr) RaiseContainerIsEmpty();
  return FCurrent->FObj;
}

void TNodeContainer::SetCurrentObj(TObject* Obj) {
  if (FCurrent == nullptr) RaiseContainerIsEmpty();
  // Storing the object already held must not free it first, or the node would keep a dangling
  // reference.
  if (FCurrent->FObj != Obj) ReleaseObj(FCurrent->FObj);
  FCurrent->FObj = Obj;
}

void TNodeContainer::DeleteCurrent() { ReleaseObj(DetachCurrent()); }

TObject* TNodeContainer::StepToNth(std::int32_t N) {
  const std::int32_t Size = GetSize();
  if (N < 1 || N > Size) RaiseInvalidIndex();
  // With 10 objects, N = 4 takes GotoFirst and three GotoNext; N = 5 takes GotoLast and five
  // GotoPrev.
  if (N < Size / 2) {
    GotoFirst();
    for (std::int32_t K = 1; K < N; ++K) GotoNext();
  } else {
    GotoLast();
    for (std::int32_t K = N; K < Size; ++K) GotoPrev();
  }
  return GetCurrentObj();
}

void TNodeContainer::GotoMarker() {
  if (FMarker == nullptr) RaiseMarkerNotSet();
  FCurrent = FMarker;
}

}  // namespace quillet
