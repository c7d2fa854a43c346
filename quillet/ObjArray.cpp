#include "quillet/ObjArray.h"

#include <algorithm>
#include <utility>

#include "quillet/ObjBuckt.h"
#include "quillet/ObjStack.h"

namespace quillet {

QUILLET_DEFINE_CLASS(TArray)

namespace {

void CheckCapacity(std::int64_t N) {
  if (N < 1 || N > TArrayIndexMax) RaiseInvalidArrayCapacity();
}

std::unique_ptr<TObject* []> NewBlock(std::int32_t N) { return std::make_unique<TObject*[]>(N); }

// The quicksort's pending ranges: (L, R) pairs held in 8-byte buckets on a
// stack that owns them, so that they go with it also when a compare
// function raises.
struct TRange {
  TArrayIndex L;
  TArrayIndex R;
};

class TRangeStack {
public:
  TRangeStack() : FStack(ClassOf<TBucket>()) {}
  bool QueryEmpty() const { return FStack.QueryEmpty(); }
  TRange Top() {
    TRange Range;
    TopBucket().GetData(&Range);
    return Range;
  }
  void SetTop(const TRange& Range) { TopBucket().SetData(&Range); }
  void Push(const TRange& Range) {
    auto Bucket = std::make_unique<TBucket>(sizeof Range, &Range);
    FStack.Push(Bucket.get());
    (void)Bucket.release();  // the stack owns it
  }
  void Pop() { delete FStack.Pop(); }

private:
  static_assert(sizeof(TRange) == 8);
  TBucket& TopBucket() { return static_cast<TBucket&>(*FStack.PeekTop()); }

  TStack FStack;
};

// Whether X lies strictly between Y and Z. Asks (X, Y) before (X, Z): as
// arguments of one call the two would run in an order the compiler picks.
bool Between(TCompareFunc Compare, TObject* X, TObject* Y, TObject* Z) {
  const TComparison First = Compare(X, Y);
  const TComparison Second = Compare(X, Z);
  return (First == cmpLess && Second == cmpGreater) || (First == cmpGreater && Second == cmpLess);
}

}  // namespace

TArray::TArray(TClassRef AClass, TCompareFunc ACompare, std::int32_t ACapacity, std::int32_t ADelta)
    : TContainer(AClass), FCapacity(ACapacity), FDelta(ADelta) {
  CheckCapacity(ACapacity);
  FCompareFunc = ACompare;
  FItems = NewBlock(ACapacity);
  FBlockSize = ACapacity;
}

TArray::TArray() : TContainer(nullptr), FCapacity(1), FDelta(0), FItems(NewBlock(1)), FBlockSize(1) {}

TArray::~TArray() { TArray::Clear(); }

TObject* TArray::GetObj(TArrayIndex P) const {
  CheckIndex(P);
  return Slot(P);
}

void TArray::SetObj(TArrayIndex P, TObject* Obj) {
  CheckType(Obj);
  CheckIndex(P);
  // The compare function may raise: the old object is released only once
  // the new one is in place for good.
  TObject* const Old = Slot(P);
  Slot(P) = Obj;
  try {
    CheckSortedState(P);
  } catch (...) {
    Slot(P) = Old;
    throw;
  }
  if (Old != Obj) ReleaseObj(Old);
}

void TArray::Insert(TObject* Obj) {
  CheckType(Obj);
  if (FSize == TArrayIndexMax) RaiseContainerIsFull();
  if (FSize >= FCapacity) {
    if (FDelta == 0) RaiseContainerIsFull();
    const std::int64_t Grown = std::int64_t{FCapacity} + FDelta;
    SetCapacity(static_cast<std::int32_t>(std::min<std::int64_t>(Grown, TArrayIndexMax)));
  }
  if (FSize == FBlockSize) {
    // Doubling, up to the capacity, as objects arrive.
    const std::int64_t Doubled = std::max<std::int64_t>(std::int64_t{FBlockSize} * 2, 16);
    Reallocate(static_cast<std::int32_t>(std::min<std::int64_t>(Doubled, FCapacity)));
  }
  Slot(++FSize) = Obj;
  try {
    CheckSortedState(FSize);
  } catch (...) {
    // The caller keeps Obj when the compare function raises.
    Slot(FSize--) = nullptr;
    throw;
  }
}

void TArray::Delete(TArrayIndex P) {
  CheckIndex(P);
  ReleaseObj(Slot(P));
  if (P < FSize) {
    Slot(P) = Slot(FSize);
    --FSize;
    CheckSortedState(P);
  } else {
    --FSize;
  }
  if (FSize < 2) FSorted = true;
}

void TArray::Clear() {
  for (TArrayIndex P = 1; P <= FSize; ++P) ReleaseObj(Slot(P));
  FSorted = true;
  FSize = 0;
}

void TArray::SetCapacity(std::int32_t N) {
  CheckCapacity(N);
  if (N == FCapacity) return;
  if (N < FSize) RaiseNewArraySizeTooSmall();
  // A larger capacity is room to grow into: slots are allocated as objects
  // arrive (Insert), never ahead of them.
  if (N < FBlockSize) Reallocate(N);
  FCapacity = N;
}

void TArray::Reallocate(std::int32_t N) {
  std::unique_ptr<TObject*[]> Block = NewBlock(N);
  std::copy(FItems.get(), FItems.get() + FSize, Block.get());
  FItems = std::move(Block);
  FBlockSize = N;
}

void TArray::CheckIndex(TArrayIndex P) const {
  if (P < 1 || P > FSize) RaiseInvalidIndex();
}

void TArray::CheckSortedState(TArrayIndex P) {
  CheckIndex(P);
  if (FSize < 2 || !FSorted) return;
  if (FCompareFunc == nullptr) {
    FSorted = false;  // an order that cannot be checked is not assumed
    return;
  }
  if (P == FSize)
    FSorted = !Greater(P - 1, P);
  else if (P == 1)
    FSorted = !Greater(1, 2);
  else
    FSorted = !Greater(P - 1, P) && !Greater(P, P + 1);
}

void TArray::SetCompareFunc(TCompareFunc F) noexcept {
  FCompareFunc = F;
  FSorted = false;
}

void TArray::CheckCompareFunc() const {
  if (FCompareFunc == nullptr) RaiseCompareFuncNotRegistered();
}

TArrayIndex TArray::BinarySearch(TObject* Obj) const {
  CheckType(Obj);
  CheckCompareFunc();
  if (!FSorted && FSize > 0) RaiseArrayNotSorted();
  TArrayIndex Lo = 1;
  TArrayIndex Hi = FSize;
  TArrayIndex Mid = 1;
  bool Found = false;
  while (Hi >= Lo && !Found) {
    Mid = (Lo + Hi) / 2;
    const TComparison R = FCompareFunc(Obj, Slot(Mid));
    if (Mid == TArrayIndexMax) {
      Found = R == cmpEqual;
      break;
    }
    if (R == cmpLess)
      Hi = Mid - 1;
    else if (R == cmpGreater)
      Lo = Mid + 1;
    else
      Found = true;
  }
  return Found ? Mid : 0;
}

TArrayIndex TArray::LinearSearch(TObject* Obj) const {
  CheckType(Obj);
  CheckCompareFunc();
  for (TArrayIndex P = 1; P <= FSize; ++P)
    if (FCompareFunc(Slot(P), Obj) == cmpEqual) return P;
  return 0;
}

void TArray::Swap(TArrayIndex P, TArrayIndex Q) {
  CheckIndex(P);
  CheckIndex(Q);
  LocalSwap(P, Q);
  if (FSorted && (FCompareFunc == nullptr || FCompareFunc(Slot(P), Slot(Q)) != cmpEqual)) FSorted = false;
}

void TArray::LocalSwap(TArrayIndex P, TArrayIndex Q) noexcept { std::swap(Slot(P), Slot(Q)); }

// Gaps FSize div 2, div 4, ... 1; each gap is finished by bubble passes
// until a pass makes no exchange.
void TArray::ShellSort() {
  CheckCompareFunc();
  for (TArrayIndex Gap = FSize / 2; Gap >= 1; Gap /= 2) {
    bool Exchanged = true;
    while (Exchanged) {
      Exchanged = false;
      for (TArrayIndex I = 1; I <= FSize - Gap; ++I)
        if (Greater(I, I + Gap)) {
          LocalSwap(I, I + Gap);
          Exchanged = true;
        }
    }
  }
  FSorted = true;
}

// Puts the median of the objects at L, Mid and R at R, where the partition
// takes its pivot. Only runs for seven or more objects.
void TArray::MedianOfThree(TArrayIndex L, TArrayIndex Mid, TArrayIndex R) {
  TObject* A = Slot(Mid);
  TObject* B = Slot(R);
  TObject* C = Slot(L);
  if (Between(FCompareFunc, A, B, C))
    LocalSwap(Mid, R);
  else if (Between(FCompareFunc, C, A, B))
    LocalSwap(L, R);
}

TArrayIndex TArray::Partition(TArrayIndex L, TArrayIndex R) {
  if (R - L > 5) MedianOfThree(L, (L + R) / 2, R);
  TObject* Pivot = Slot(R);
  TArrayIndex I = L;
  TArrayIndex J = R;
  while (I < J) {
    // A sound compare function stops this scan at the pivot; the bound
    // keeps one that calls the pivot less than itself inside the range.
    while (I < R && FCompareFunc(Slot(I), Pivot) == cmpLess) ++I;
    --J;
    while (I < J && FCompareFunc(Pivot, Slot(J)) == cmpLess) --J;
    if (I < J) LocalSwap(I, J);
  }
  LocalSwap(I, R);
  return I;
}

// Pending ranges wait on an explicit stack; the larger part of each
// partition is taken next and the smaller one waits below it.
void TArray::QuickSort() {
  CheckCompareFunc();
  TRangeStack Pending;
  Pending.Push({1, FSize});
  while (!Pending.QueryEmpty()) {
    const auto [L, R] = Pending.Top();
    if (L >= R) {
      Pending.Pop();
      continue;
    }
    const TArrayIndex I = Partition(L, R);
    if (I - L >= R - I) {
      Pending.SetTop({I + 1, R});
      Pending.Push({L, I - 1});
    } else {
      Pending.SetTop({L, I - 1});
      Pending.Push({I + 1, R});
    }
  }
  FSorted = true;
}

template <class F>
void TArray::Walk(const F& Call) {
  const std::int32_t Count = FSize;
  for (TArrayIndex P = 1; P <= Count && P <= FSize; ++P) Call(Slot(P));
}

void TArray::ForEachCallProc(TProcIterator Proc, std::int32_t CallBackData) {
  Walk([&](TObject* Obj) { Proc(Obj, CallBackData); });
}

void TArray::ForEachCallMethod(const TMethodIterator& Method, std::int32_t CallBackData) {
  Walk([&](TObject* Obj) { Method(Obj, CallBackData); });
}

}  // namespace quillet
