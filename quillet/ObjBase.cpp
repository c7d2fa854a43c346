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
  if (FCurrent->FObj != Obj) ReleaseObj(FCurrent->FObj);
  FCurrent->FObj = Obj;
}

void TNodeContainer::DeleteCurrent() { ReleaseObj(DetachCurrent()); }

void TNodeContainer::GotoMarker() {
  if (FMarker == nullptr) RaiseMarkerNotSet();
  FCurrent = FMarker;
}

}  // namespace quillet
