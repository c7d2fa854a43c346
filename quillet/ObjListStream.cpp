#include "quillet/ObjListStream.h"

#include "quillet/ObjBaseStream.h"
#include "quillet/ObjList.h"

namespace quillet {

void WriteList(TObject* Obj, TObjectWriter& Writer) {
  WriteNodeContainer(&ObjectAs<TOrderedList>(Obj), Writer);
}

// A blank list has neither head nor tail, so the node-container part is
// all there is to read.
void ReadList(TObject* Obj, TObjectReader& Reader) {
  ReadNodeContainer(&ObjectAs<TOrderedList>(Obj), Reader);
}

namespace {
template <class TListClass>
TObject* BlankList() {
  return new TListClass(nullptr, nullptr);
}
}  // namespace

void InitObjListStream() {
  RegisterStreamable(ClassOf<TOrderedList>(), {ReadList}, {WriteList}, BlankList<TOrderedList>);
  RegisterStreamable(ClassOf<TUnorderedList>(), {ReadList}, {WriteList}, BlankList<TUnorderedList>);
  RegisterStreamable(ClassOf<TCircularList>(), {ReadList}, {WriteList}, BlankList<TCircularList>);
}

}  // namespace quillet
