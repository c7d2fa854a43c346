#pragma once
// Stream payload of TBinaryTree (the node-container part of
// quillet/ObjBaseStream.h, objects in the tree's traversal order: keys
// ascending, within a key the oldest first) and its registration.
//
// The objects come back in ascending order, so equal objects rejoin their
// key in the written order; the rebuilt tree is a chain to the right and
// reading n objects costs time quadratic in n.

#include "quillet/ObjPerst.h"

namespace quillet {

// Raise EInvalidCast unless Obj is a TBinaryTree; otherwise as
// WriteNodeContainer and ReadNodeContainer.
void WriteBinaryTree(TObject* Obj, TObjectWriter& Writer);
void ReadBinaryTree(TObject* Obj, TObjectReader& Reader);

void InitObjBTreeStream();

}  // namespace quillet
