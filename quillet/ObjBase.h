#pragma once
// The container base of the library: comparison and hash function types, the
// iterator callbacks, TContainer, TNode and TNodeContainer.
//
// Ownership: a container holds references to objects. With the ownership
// flag on (the default) every operation that drops an object without handing
// it back (Clear, Delete, DeleteCurrent, replacing an object, destroying the
// container) destroys it; operations that hand an object back (DetachCurrent,
// Detach, Pop, DeQueue) never destroy it and the caller owns it from then on.
// Containers never copy objects.

#include <cstdint>
#include <functional>

#include "platform/TObject.h"
#include "quillet/ObjType.h"

namespace quillet {

class TObjectReader;

// Stored and compared by ordinal. cmpLess means that the first operand
// comes first.
enum TComparison : std::uint8_t { cmpEqual = 0, cmpLess = 1, cmpGreater = 2 };

// A plain function comparing two objects. Lists and hash chains call it as
// (sought or new object, stored object); the binary tree as (stored key,
// other object).
using TCompareFunc = TComparison (*)(TObject* A, TObject* B);

// Maps an object to its slot number, 1 to TableSize.
using THashFunc = std::int32_t (*)(TObject* Obj, std::int32_t TableSize);

// Iterator callbacks: called once per stored object in the container's
// order, CallBackData passed through unchanged.
using TProcIterator = void (*)(TObject* Obj, std::int32_t CallBackData);
using TMethodIterator = std::function<void(TObject* Obj, std::int32_t CallBackData)>;

// Binds a method of Self as a TMethodIterator. Self must outlive the walk.
template <class T>
TMethodIterator BindMethod(T* Self, void (T::*Method)(TObject*, std::int32_t)) {
  return [Self, Method](TObject* Obj, std::int32_t Data) { (Self->*Method)(Obj, Data); };
}

// Array positions are 1-based within 0..TArrayIndexMax; also the largest
// number of objects an array holds.
using TArrayIndex = std::int32_t;
inline constexpr TArrayIndex TArrayIndexMax = 0x1FFFFFFF;

class TContainer : public TObject {
  QUILLET_CLASS(TContainer, TObject)

public:
  // The destructor of each concrete container calls its own Clear; the base
  // cannot, since by then the derived part is gone.
  ~TContainer() override = default;

  virtual std::int32_t GetSize() const { return FSize; }
  virtual bool QueryEmpty() const { return FSize == 0; }
  virtual bool GetOwnership() const { return FOwnership; }
  // Affects only later releases.
  virtual void SetOwnership(bool Value) { FOwnership = Value; }
  virtual void ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) = 0;
  virtual void ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) = 0;
  // Removes all objects, releasing each with ReleaseObj.
  virtual void Clear() = 0;

  // Returns normally when Obj is present and an instance of the element
  // class or of a class derived from it; raises EInvalidObjectType
  // otherwise (always, when the element class is absent).
  void CheckType(const TObject* Obj) const;
  // Destroys Obj when GetOwnership answers True; an absent Obj is ignored.
  void ReleaseObj(TObject* Obj) const;

  TClassRef GetElementClass() const noexcept { return FElementClass; }
  TCompareFunc GetCompareFunc() const noexcept { return FCompareFunc; }

protected:
  explicit TContainer(TClassRef AClass) noexcept : FElementClass(AClass) {}
  // The stream reader completes blank instances (quillet/ObjBaseStream.h).
  friend void ReadContainer(TObject* Obj, TObjectReader& Reader);

  TClassRef FElementClass;
  TCompareFunc FCompareFunc = nullptr;
  std::int32_t FSize = 0;
  bool FOwnership = true;
};

// A node owns the object in FObj: destroying the node destroys it.
// Containers clear FObj first when the object must survive.
class TNode : public TObject {
  QUILLET_CLASS(TNode, TObject)

public:
  TNode() = default;
  ~TNode() override;

  TObject* FObj = nullptr;
};

class TNodeContainer : public TContainer {
  QUILLET_CLASS(TNodeContainer, TContainer)

public:
  // Raises EContainerIsEmpty when there is no current node (also in a
  // non-empty container whose position is off the end).
  virtual TObject* GetCurrentObj() const;
  // Raises EContainerIsEmpty when there is no current node; otherwise
  // releases the current object (unless Obj is that very object) and stores
  // Obj in the node. Neither checks the class of Obj nor moves the node.
  virtual void SetCurrentObj(TObject* Obj);
  // Makes the N-th object (1-based) current and returns it; raises
  // EInvalidIndex outside 1..size.
  virtual TObject* GetNthObj(std::int32_t N) = 0;
  virtual void Insert(TObject* Obj) = 0;
  virtual bool Delete(TObject* Obj, std::int32_t Occurrence) = 0;
  // Takes the current object out and hands it to the caller.
  virtual TObject* DetachCurrent() = 0;
  // ReleaseObj(DetachCurrent()).
  virtual void DeleteCurrent();
  virtual bool Search(TObject* Obj, std::int32_t Occurrence) = 0;
  virtual bool GotoFirst() = 0;
  virtual bool GotoLast() = 0;
  virtual bool GotoNext() = 0;
  virtual bool GotoPrev() = 0;

  // Remembers the current node (none when there is no current node).
  void SetMarker() noexcept { FMarker = FCurrent; }
  // Raises EMarkerNotSet when no node is remembered.
  void GotoMarker();
  // True when marker and current node are the same reference (also both
  // none).
  bool IsOnMarker() const noexcept { return FMarker == FCurrent; }
  // GetNthObj(N) for its effect on the current position.
  void GotoNth(std::int32_t N) { GetNthObj(N); }

protected:
  TNodeContainer(TClassRef AClass, TCompareFunc ACompare) noexcept : TContainer(AClass) {
    FCompareFunc = ACompare;
  }
  // The N-th object through the virtual stepping operations, from the
  // nearer end: GotoFirst and N - 1 GotoNext when N < GetSize() div 2,
  // otherwise GotoLast and GetSize() - N GotoPrev. Raises EInvalidIndex
  // outside 1..GetSize().
  TObject* StepToNth(std::int32_t N);
  // Every removal of a node calls this before the node is freed, so that a
  // marker never refers to freed memory.
  void ForgetNode(const TNode* Node) noexcept {
    if (FMarker == Node) FMarker = nullptr;
  }

  TNode* FMarker = nullptr;
  TNode* FCurrent = nullptr;
};

}  // namespace quillet
