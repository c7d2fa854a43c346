#pragma once
// TStack: last in, first out, over an inner TUnorderedList whose head is the
// top. Also the part that the stack and the queues share
// (TInnerListContainer): a container that answers every size, emptiness,
// walk, clear and ownership question through the inner container it owns.
//
// Ownership: the container's flag and the inner container's always agree
// (SetOwnership sets both). Clear and destruction destroy the objects when
// the flag is on; Pop (and the queues' DeQueue) hand the object back alive,
// whatever the flag, and the caller owns it from then on.

#include <cstdint>
#include <memory>

#include "quillet/ObjBase.h"

namespace quillet {

class TInnerListContainer : public TContainer {
public:
  // Clears through the inner container (applying ownership), then frees it.
  ~TInnerListContainer() override;

  std::int32_t GetSize() const override;
  bool QueryEmpty() const override;
  // Sets the container's flag, then the inner container's.
  void SetOwnership(bool Value) override;
  // The inner container's walk: it moves only the inner position.
  void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) override;
  void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) override;
  // Does nothing while there is no inner container.
  void Clear() override;

  // The inner container, for the stream writer; the container keeps it.
  const TNodeContainer* GetInnerList() const noexcept { return FList.get(); }
  // For the stream reader: takes AList as the inner container (the old one
  // is freed with what it holds) and adopts its ownership flag.
  void SetInnerList(std::unique_ptr<TNodeContainer> AList);

protected:
  TInnerListContainer(TClassRef AClass, TCompareFunc ACompare, std::unique_ptr<TNodeContainer> AList);
  // The first object of the inner container: DetachFirst takes it out and
  // hands it back alive, PeekFirst leaves it. Both raise EContainerIsEmpty
  // when there is none.
  TObject* DetachFirst();
  TObject* PeekFirst();

  std::unique_ptr<TNodeContainer> FList;
};

class TStack : public TInnerListContainer {
  QUILLET_CLASS(TStack, TContainer)

public:
  // An empty stack of AClass objects (none: refuses every object until a
  // stream reader fills it).
  explicit TStack(TClassRef AClass = nullptr);

  // Puts Obj on top. Raises EInvalidObjectType for an absent object or one
  // of another class; nothing changes then.
  void Push(TObject* Obj);
  // Takes the top object off and hands it to the caller alive. Raises
  // EContainerIsEmpty on an empty stack.
  TObject* Pop();
  // The top object, left on the stack. Raises EContainerIsEmpty when empty.
  TObject* PeekTop();
};

}  // namespace quillet
