/*
 * Keeps objects in an unbalanced search tree whose nodes each gather equal objects in a list.
 * Insertion, lookup and deletion go through Search and SearchNode, which descend from the root and
 * leave their result in FCurrent and FCurrentIndex; the steps after them work from that shared
 * pair. A node caches its list's position and first object, so list changes must go through the
 * node's methods to keep both caches true.
 */
#include "quillet/ObjBTree.h"

#include <memory>

#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TBTreeNode)
QUILLET_DEFINE_CLASS(TBinaryTree)

// ---- TBTreeNode

TBTreeNode::TBTreeNode(bool AOwnership) {
  FObj = new TUnorderedList(ClassOf<TObject>(), CompareEqual);
  List().SetOwnership(AOwnership);
}

TUnorderedList& TBTreeNode::List() const { return static_cast<TUnorderedList&>(*FObj); }

std::int32_t TBTreeNode::GetSize() const { return List().GetSize(); }

void TBTreeNode::StoreObj(TObject* Obj) {
  List().InsertAtTail(Obj);
  // Relies on InsertAtTail leaving the list positioned on the object just added.
  FListIndex = List().GetSize();
  if (FKey == nullptr) FKey = Obj;
}

void TBTreeNode::MoveListTo(std::int32_t N) const {
  if (N < 1 || N > List().GetSize()) RaiseInvalidIndex();
  // Index 0 means the list stands nowhere, so even N = 1 must take GotoNth here, although it would
  // look like a single step forward. From index 3, positions 2 and 4 cost one step and position 3
  // costs none.
  if (FListIndex == 0 || N < FListIndex - 1 || N > FListIndex + 1)
    List().GotoNth(N);
  else if (N == FListIndex + 1)
    List().GotoNext();
  else if (N == FListIndex - 1)
    List().GotoPrev();
  FListIndex = N;
}

TObject* TBTreeNode::GetNthObj(std::int32_t N) const {
  MoveListTo(N);
  return List().GetCurrentObj();
}

TObject* TBTreeNode::DetachNthObj(std::int32_t N) {
  MoveListTo(N);
  TObject* Obj = List().DetachCurrent();
  // The list now stands on the successor, or on the predecessor when the
  // last object went.
  const std::int32_t Size = List().GetSize();
  // Taking object 2 of 3 keeps index 2, now the former third object; taking object 3 of 3 gives 2;
  // taking the only object gives 0.
  FListIndex = N <= Size ? N : Size;
  // Without this the cached key would still point to the object that has just left; in an emptied
  // node it becomes null.
  if (N == 1) RefreshKey();
  return Obj;
}

TObject* TBTreeNode::ReplaceNthObj(std::int32_t N, TObject* Obj) {
  MoveListTo(N);
  TObject* Old = List().GetCurrentObj();
  // The list must not release the old object: the tree decides by its own
  // flag.
  const bool Own = List().GetOwnership();
  List().SetOwnership(false);
  List().SetCurrentObj(Obj);
  List().SetOwnership(Own);
  if (N == 1) FKey = Obj;
  return Old;
}

TObject* TBTreeNode::GetFirstObj() const { return FKey; }

void TBTreeNode::RefreshKey() {
  FKey = List().GotoFirst() ? List().GetCurrentObj() : nullptr;
  FListIndex = FKey != nullptr ? 1 : 0;
}

bool TBTreeNode::GetOwnership() const { return List().GetOwnership(); }

void TBTreeNode::SetOwnership(bool Value) { List().SetOwnership(Value); }

// ---- TBinaryTree

TBinaryTree::TBinaryTree(TClassRef AClass, TCompareFunc ACompare) : TNodeContainer(AClass, ACompare) {}

TBinaryTree::~TBinaryTree() { TBinaryTree::Clear(); }

bool TBinaryTree::SearchNode(TObject* Obj) {
  if (FCompareFunc == nullptr) RaiseCompareFuncNotRegistered();
  TBTreeNode* Node = FRoot;
  FCurrent = Node;
  while (Node != nullptr) {
    const TComparison C = FCompareFunc(Node->GetFirstObj(), Obj);
    if (C == cmpEqual) return true;
    TBTreeNode* Next = C == cmpGreater ? Node->FLeft : Node->FRight;
    // FCurrent stays on the node whose child link is missing on the side where Obj belongs, which
    // is the parent Insert needs.
    if (Next == nullptr) return false;
    Node = Next;
    FCurrent = Node;
  }
  return false;
}

bool TBinaryTree::Search(TObject* Obj, std::int32_t Occurrence) {
  CheckType(Obj);
  if (Occurrence < 1) RaiseInvalidOccurrenceSought();
  if (!SearchNode(Obj)) return false;
  const bool Found = Current()->GetSize() >= Occurrence;
  // Asking for occurrence 4 in a node of 3 falls back to index 1, so the position still names an
  // existing object.
  FCurrentIndex = Found ? Occurrence : 1;
  return Found;
}

void TBinaryTree::Insert(TObject* Obj) {
  CheckType(Obj);
  if (Search(Obj, 1)) {
    Current()->StoreObj(Obj);
    FCurrentIndex = Current()->GetSize();
    ++FSize;
    return;
  }
  TBTreeNode* Parent = Current();
  // Compare before anything is made, so a raising compare function leaves
  // the tree as it was.
  const bool GoesLeft = Parent != nullptr && FCompareFunc(Parent->GetFirstObj(), Obj) == cmpGreater;
  // Until a tree link takes the node over, the unique_ptr frees it if StoreObj raises, and no link
  // ever points to a half-built node.
  auto Node = std::make_unique<TBTreeNode>(GetOwnership());
  Node->StoreObj(Obj);
  Node->FParent = Parent;
  if (Parent == nullptr)
    FRoot = Node.release();
  else if (GoesLeft)
    Parent->FLeft = Node.release();
  else
    Parent->FRight = Node.release();
  FCurrentIndex = 1;
  ++FSize;
}

bool TBinaryTree::Delete(TObject* Obj, std::int32_t Occurrence) {
  CheckType(Obj);
  const bool Found = Search(Obj, Occurrence);
  if (Found) DeleteCurrent();
  return Found;
}

TBTreeNode& TBinaryTree::CheckedCurrent() const {
  if (FCurrent == nullptr) RaiseContainerIsEmpty();
  // SearchNode moves FCurrent without touching the index, so an index left over from a larger node
  // may not fit this one.
  if (FCurrentIndex < 1 || FCurrentIndex > Current()->GetSize()) RaiseInvalidIndex();
  return *Current();
}

TObject* TBinaryTree::GetCurrentObj() const { return CheckedCurrent().GetNthObj(FCurrentIndex); }

void TBinaryTree::SetCurrentObj(TObject* Obj) {
  TObject* Old = CheckedCurrent().ReplaceNthObj(FCurrentIndex, Obj);
  if (Old != Obj) ReleaseObj(Old);
}

TObject* TBinaryTree::DetachCurrent() {
  TBTreeNode& Node = CheckedCurrent();
  if (Node.GetSize() > 1) {
    TObject* Obj = Node.DetachNthObj(FCurrentIndex);
    --FSize;
    // With 3 objects and index 3, the removal leaves 2, so the index drops to 2; at index 1 or 2
    // it already names the object that followed.
    if (FCurrentIndex > Node.GetSize()) --FCurrentIndex;
    return Obj;
  }
  TObject* Obj = Node.DetachNthObj(1);
  Unlink(&Node);
  // Unlink rewrites the links of the surrounding nodes but not Node's own FParent, which must be
  // read before the node is deleted.
  FCurrent = Node.FParent;
  FCurrentIndex = 1;
  ForgetNode(&Node);
  delete &Node;
  --FSize;
  return Obj;
}

void TBinaryTree::ReplaceChild(TBTreeNode* N, TBTreeNode* With) {
  TBTreeNode* P = N->FParent;
  if (With != nullptr) With->FParent = P;
  if (P == nullptr)
    FRoot = With;
  else if (P->FLeft == N)
    P->FLeft = With;
  else
    P->FRight = With;
}

void TBinaryTree::Unlink(TBTreeNode* N) {
  TBTreeNode* L = N->FLeft;
  TBTreeNode* R = N->FRight;
  // Every key on the left is less than every key on the right, so the left subtree fits below the
  // smallest right key. Removing 5 with left child 3 and right child 8, whose left child is 7,
  // hangs 3 under 7 and puts 8 in place of 5. The order 3, 7, 8 holds, but the tree can get
  // deeper.
  if (R != nullptr) {
    TBTreeNode* S = R;
    while (S->FLeft != nullptr) S = S->FLeft;
    S->FLeft = L;
    if (L != nullptr) L->FParent = S;
    ReplaceChild(N, R);
  } else {
    ReplaceChild(N, L);
  }
}

bool TBinaryTree::GotoFirstFromCurrent() {
  TBTreeNode* Node = Current();
  if (Node == nullptr) return false;
  while (Node->FLeft != nullptr) Node = Node->FLeft;
  FCurrent = Node;
  FCurrentIndex = 1;
  return true;
}

bool TBinaryTree::GotoLastFromCurrent() {
  TBTreeNode* Node = Current();
  if (Node == nullptr) return false;
  while (Node->FRight != nullptr) Node = Node->FRight;
  FCurrent = Node;
  FCurrentIndex = Node->GetSize();
  return true;
}

bool TBinaryTree::GotoFirst() {
  FCurrent = FRoot;
  FCurrentIndex = 1;
  return GotoFirstFromCurrent();
}

bool TBinaryTree::GotoLast() {
  FCurrent = FRoot;
  if (FRoot == nullptr) return false;
  FCurrentIndex = FRoot->GetSize();
  return GotoLastFromCurrent();
}

// The in-order neighbour node of Node: the successor with (FRight, FLeft),
// the predecessor with (FLeft, FRight); none at the end.
TBTreeNode* TBinaryTree::Neighbour(TBTreeNode* Node, TBTreeNode* TBTreeNode::*Toward,
                                   TBTreeNode* TBTreeNode::*Away) noexcept {
  // With root 5, left child 3 and 4 as the right child of 3, the successor of 3 is found downwards
  // as 4. From 4 the climb passes 3, because 4 is its right child, and stops at 5, reached from
  // the left. Climbing past the root gives null.
  if (Node->*Toward != nullptr) {
    TBTreeNode* Next = Node->*Toward;
    while (Next->*Away != nullptr) Next = Next->*Away;
    return Next;
  }
  TBTreeNode* Up = Node->FParent;
  while (Up != nullptr && Node == Up->*Toward) {
    Node = Up;
    Up = Up->FParent;
  }
  return Up;
}

bool TBinaryTree::GotoNext() {
  TBTreeNode* Node = Current();
  if (Node == nullptr) return false;
  if (FCurrentIndex < Node->GetSize()) {
    ++FCurrentIndex;
    return true;
  }
  TBTreeNode* Next = Neighbour(Node, &TBTreeNode::FRight, &TBTreeNode::FLeft);
  // FCurrent is assigned only once a neighbour is known, so a failed step at the end keeps the
  // position.
  if (Next == nullptr) return false;
  FCurrent = Next;
  FCurrentIndex = 1;
  return true;
}

bool TBinaryTree::GotoPrev() {
  TBTreeNode* Node = Current();
  if (Node == nullptr) return false;
  if (FCurrentIndex > 1) {
    --FCurrentIndex;
    return true;
  }
  TBTreeNode* Prev = Neighbour(Node, &TBTreeNode::FLeft, &TBTreeNode::FRight);
  if (Prev == nullptr) return false;
  FCurrent = Prev;
  FCurrentIndex = Prev->GetSize();
  return true;
}

TObject* TBinaryTree::GetNthObj(std::int32_t N) { return StepToNth(N); }

void TBinaryTree::Clear() {
  // Each turn removes one object from the root, so a root holding 3 equal objects takes 3 turns
  // before another node moves up.
  while (FSize > 0) {
    FCurrent = FRoot;
    FCurrentIndex = 1;
    // The qualified call avoids virtual dispatch, as the destructor also comes through here. The
    // object has left the tree before it is released.
    ReleaseObj(TBinaryTree::DetachCurrent());
  }
  FCurrentIndex = 1;
  FCurrent = nullptr;
  FRoot = nullptr;
}

void TBinaryTree::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  ForEachCallMethod([Proc](TObject* Obj, std::int32_t Data) { Proc(Obj, Data); }, CallBackData);
}

void TBinaryTree::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  if (!GotoFirst()) return;
  // The walk runs on the tree's own position, so a callback that moves it changes where the walk
  // continues.
  do Method(GetCurrentObj(), CallBackData);
  while (GotoNext());
}

}  // namespace quillet
