#pragma once
// TBinaryTree: an unbalanced binary search tree ordered by the container's
// compare function, and its node TBTreeNode.
//
// A node holds every object that compares equal to its key (the first object
// put into it), oldest first; later equal objects join it behind the others
// and add no depth. Traversal visits the nodes in ascending order and, inside
// a node, the objects in insertion order. The compare function is always
// called as (stored node's key, other object).
//
// Current position: the pair (current node, current index inside it); with no
// current node there is none. Nearly every operation moves it, lookups
// included (see each operation). The marker remembers a node only, not the
// index; it is cleared when its node is freed.
//
// Ownership: the tree's flag at the moment of a removal decides whether the
// removed object is destroyed (Clear, Delete, DeleteCurrent, SetCurrentObj,
// destruction); DetachCurrent hands the object back alive. A node is freed
// when its last object leaves, never while it still holds one.

#include <cstdint>

#include "quillet/ObjBase.h"

namespace quillet {

class TUnorderedList;

// A node of the tree. It owns its object list (kept in the object slot of
// TNode), so freeing the node frees the list; the list destroys objects
// still in it only when its ownership flag is on.
class TBTreeNode : public TNode {
  QUILLET_CLASS(TBTreeNode, TNode)

public:
  // An empty object list whose ownership flag is AOwnership; the tree sets
  // the links.
  explicit TBTreeNode(bool AOwnership);

  std::int32_t GetSize() const;
  // Appends Obj behind the objects already held.
  void StoreObj(TObject* Obj);
  // The N-th object, 1-based. Raises EInvalidIndex outside 1..GetSize().
  TObject* GetNthObj(std::int32_t N) const;
  // Takes the N-th object out and returns it alive. Raises EInvalidIndex
  // outside 1..GetSize().
  TObject* DetachNthObj(std::int32_t N);
  // Puts Obj in place of the N-th object and returns the one it replaced,
  // alive. Raises EInvalidIndex outside 1..GetSize().
  TObject* ReplaceNthObj(std::int32_t N, TObject* Obj);
  // The first object (the key), none when the node is empty.
  TObject* GetFirstObj() const;
  bool GetOwnership() const;
  void SetOwnership(bool Value);

  TBTreeNode* FParent = nullptr;
  TBTreeNode* FLeft = nullptr;   // keys that compare less than this key
  TBTreeNode* FRight = nullptr;  // keys that compare greater

private:
  TUnorderedList& List() const;
  // The list's first object, kept at hand: a search reads one key per level,
  // and reaching it through the list costs two more dependent loads.
  void RefreshKey();
  // Puts the list's current position on the N-th object, stepping from
  // where it stands when N is a neighbour, so that a walk through a node of
  // many equal objects is linear. Raises EInvalidIndex outside 1..size.
  void MoveListTo(std::int32_t N) const;

  TObject* FKey = nullptr;
  // Position of the list's current object (0: none). Only this node moves
  // the list's position.
  mutable std::int32_t FListIndex = 0;
};

class TBinaryTree : public TNodeContainer {
  QUILLET_CLASS(TBinaryTree, TNodeContainer)

public:
  // Empty, no current node, current index 1.
  // REQUIRES: ACompare present before anything is inserted or searched;
  // otherwise those raise ECompareFuncNotRegistered.
  TBinaryTree(TClassRef AClass, TCompareFunc ACompare);
  ~TBinaryTree() override;

  // Insert: raises EInvalidObjectType for an absent object or one of another
  // class. Obj joins the node of its key (and becomes current there, index
  // = the node's size) or starts a new leaf; then the current node is the
  // new leaf's parent with index 1 (none after inserting into an empty tree).
  void Insert(TObject* Obj) override;
  // Positions on the Occurrence-th object equal to Obj. Raises
  // EInvalidObjectType, and EInvalidOccurrenceSought when Occurrence < 1.
  // Found: current = that object. The key's node holds fewer objects:
  // current node = that node, index 1, False. No such key: the current node
  // is the one under which the key would hang (index unchanged), False.
  bool Search(TObject* Obj, std::int32_t Occurrence) override;
  // Descends to the node whose key equals Obj; on False the current node is
  // the last one visited (none in an empty tree). The index is unchanged.
  // Raises ECompareFuncNotRegistered without a compare function.
  bool SearchNode(TObject* Obj);
  // Search, then DeleteCurrent when found. Raises as Search.
  bool Delete(TObject* Obj, std::int32_t Occurrence) override;
  // Removes the current object and returns it alive. Raises
  // EContainerIsEmpty with no current node, EInvalidIndex when the index is
  // beyond the node's size. From a node of several objects: the position
  // stays in the node, on the object that followed (or the new last one).
  // The last object of a node frees the node: its right subtree takes its
  // place, its left subtree hanging under the leftmost node of the right
  // one; the parent becomes current with index 1 (none for the root).
  TObject* DetachCurrent() override;
  // Raises EContainerIsEmpty with no current node, EInvalidIndex when the
  // index is beyond the node's size.
  TObject* GetCurrentObj() const override;
  // Replaces the object at the current position, releasing the old one
  // (nothing is released when Obj is that very object). Raises as
  // GetCurrentObj. Neither checks the class of Obj nor moves it: the caller
  // keeps the order.
  void SetCurrentObj(TObject* Obj) override;
  // The N-th object in traversal order becomes current. Raises
  // EInvalidIndex outside 1..GetSize().
  TObject* GetNthObj(std::int32_t N) override;

  // Each answers whether there is a position; on False GotoNext and
  // GotoPrev leave the position unchanged.
  bool GotoFirst() override;
  bool GotoLast() override;
  bool GotoNext() override;
  bool GotoPrev() override;
  // The first (last) object of the current node's subtree.
  bool GotoFirstFromCurrent();
  bool GotoLastFromCurrent();

  // Releases every object, root first.
  void Clear() override;
  // Ascending order, equal objects oldest first; afterwards the last object
  // is current.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;

  std::int32_t GetCurrentIndex() const noexcept { return FCurrentIndex; }
  const TBTreeNode* GetRoot() const noexcept { return FRoot; }

private:
  // The analyzer, following Clear, lets the root have a parent and so keeps a
  // freed root in FRoot; the root's FParent is always null.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDelete)
  TBTreeNode* Current() const noexcept { return static_cast<TBTreeNode*>(FCurrent); }
  // Checks that there is a current object; returns its node.
  TBTreeNode& CheckedCurrent() const;
  // Unlinks N (holding one object) as DetachCurrent describes.
  void Unlink(TBTreeNode* N);
  static TBTreeNode* Neighbour(TBTreeNode* Node, TBTreeNode* TBTreeNode::*Toward,
                               TBTreeNode* TBTreeNode::*Away) noexcept;
  // Puts With in N's place under N's parent (or as the root).
  void ReplaceChild(TBTreeNode* N, TBTreeNode* With);

  TBTreeNode* FRoot = nullptr;
  std::int32_t FCurrentIndex = 1;
};

}  // namespace quillet
