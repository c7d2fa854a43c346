/*
 * Saves and restores stacks and queues as a container part followed by one child record. The two
 * helpers carry the shared work and must keep the same order, because the reader takes the parts
 * as they were written. The Init functions tie the routines to their classes.
 */
#include "quillet/ObjStackStream.h"

#include "quillet/ObjBaseStream.h"
#include "quillet/ObjList.h"
#include "quillet/ObjQueue.h"

namespace quillet {

namespace {
void WriteInnerListContainer(TInnerListContainer& Container, TObjectWriter& Writer) {
  WriteContainer(&Container, Writer);
  // Writing steps through the inner list, moving only its own position,
  // which the outer container never relies on.
  Writer.WriteChildObject(const_cast<TNodeContainer*>(Container.GetInnerList()));
}

template <class TInner>
void ReadInnerListContainer(TInnerListContainer& Container, TObjectReader& Reader) {
  ReadContainer(&Container, Reader);
  // Runs after ReadContainer because SetInnerList sets the outer flag from the inner container,
  // and that value has to be the one that stays.
  Container.SetInnerList(Reader.ReadChildObjectAs<TInner>());
}
}  // namespace

void WriteStack(TObject* Obj, TObjectWriter& Writer) {
  WriteInnerListContainer(ObjectAs<TStack>(Obj), Writer);
}

void ReadStack(TObject* Obj, TObjectReader& Reader) {
  ReadInnerListContainer<TUnorderedList>(ObjectAs<TStack>(Obj), Reader);
}

void WriteQueue(TObject* Obj, TObjectWriter& Writer) {
  WriteInnerListContainer(ObjectAs<TQueue>(Obj), Writer);
}

void ReadQueue(TObject* Obj, TObjectReader& Reader) {
  // Asks for the common base class, so that a list and a tree are both accepted.
  ReadInnerListContainer<TNodeContainer>(ObjectAs<TQueue>(Obj), Reader);
}

void InitObjStackStream() { RegisterStreamable(ClassOf<TStack>(), {ReadStack}, {WriteStack}); }

void InitObjQueueStream() {
  RegisterStreamable(ClassOf<TQueue>(), {ReadQueue}, {WriteQueue});
  RegisterStreamable(ClassOf<TPriorityQueue>(), {ReadQueue}, {WriteQueue});
}

}  // namespace quillet
