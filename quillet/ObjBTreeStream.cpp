#include "quillet/ObjBTreeStream.h"

#include "quillet/ObjBTree.h"
#include "quillet/ObjBaseStream.h"

namespace quillet {

void WriteBinaryTree(TObject* Obj, TObjectWriter& Writer) {
  WriteNodeContainer(&ObjectAs<TBinaryTree>(Obj), Writer);
}

// A blank tree has no root and the current index 1, so the node-container
// part is all there is to read.
void ReadBinaryTree(TObject* Obj, TObjectReader& Reader) {
  ReadNodeContainer(&ObjectAs<TBinaryTree>(Obj), Reader);
}

void InitObjBTreeStream() {
  RegisterStreamable(ClassOf<TBinaryTree>(), {ReadBinaryTree}, {WriteBinaryTree},
                     []() -> TObject* { return new TBinaryTree(nullptr, nullptr); });
}

}  // namespace quillet
