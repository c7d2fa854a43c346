// Lists and string comparison. Baselines in the same run: appending at the
// tail (constant per object) against sorted insertion and positional access
// (linear per object), walking by GotoNext against a loop over GetNthObj,
// and the byte order of std::string against the locale's collation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"

namespace {

using namespace quillet;

class TItem : public TObject {
  QUILLET_CLASS(TItem, TObject)

public:
  explicit TItem(std::int32_t AValue = 0) : FValue(AValue) {}
  std::int32_t FValue;
};
QUILLET_DEFINE_CLASS(TItem)

TComparison CompareItems(TObject* A, TObject* B) {
  // The casts are unchecked; they hold because the lists here are created for TItem and filled
  // with nothing else.
  return CompareInteger(static_cast<TItem*>(A)->FValue, static_cast<TItem*>(B)->FValue);
}

void Fill(TUnorderedList& List, std::int64_t Count) {
  // Values rise from 0 to Count - 1, and the largest size registered below, 65536, fits the 32-bit
  // value. The list owns the items and destroys them with itself.
  for (std::int64_t K = 0; K < Count; ++K) List.InsertAtTail(new TItem(static_cast<std::int32_t>(K)));
}

void BM_InsertAtTail(benchmark::State& State) {
  while (State.KeepRunning()) {
    // Built inside the timed loop, so the figure includes allocating the items and destroying them
    // with the list.
    TUnorderedList List(ClassOf<TItem>(), CompareItems);
    Fill(List, State.range(0));
    benchmark::DoNotOptimize(List.GetSize());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Ascending values make every insert walk the whole list.
void BM_SortedInsertWorstCase(benchmark::State& State) {
  while (State.KeepRunning()) {
    TOrderedList List(ClassOf<TItem>(), CompareItems);
    // Value K has to pass the K smaller ones already there, so 1024 items take 0 + 1 + ... + 1023
    // = 523,776 steps.
    for (std::int64_t K = 0; K < State.range(0); ++K) List.Insert(new TItem(static_cast<std::int32_t>(K)));
    benchmark::DoNotOptimize(List.GetSize());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_WalkByGotoNext(benchmark::State& State) {
  TUnorderedList List(ClassOf<TItem>(), CompareItems);
  Fill(List, State.range(0));
  while (State.KeepRunning()) {
    std::int64_t Sum = 0;
    // GetCurrentObj is called only after a move that returned true, so an empty list would leave
    // Sum at 0.
    for (bool Ok = List.GotoFirst(); Ok; Ok = List.GotoNext())
      Sum += static_cast<TItem*>(List.GetCurrentObj())->FValue;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_WalkByGetNthObj(benchmark::State& State) {
  TUnorderedList List(ClassOf<TItem>(), CompareItems);
  Fill(List, State.range(0));
  while (State.KeepRunning()) {
    std::int64_t Sum = 0;
    // Positions count from 1, hence the inclusive bound. Each call is linear, so the walk grows
    // with the square of the size: 8192 items against 1024 are 8 times as many but about 64 times
    // the work.
    for (std::int32_t N = 1; N <= List.GetSize(); ++N) Sum += static_cast<TItem*>(List.GetNthObj(N))->FValue;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

const std::vector<std::string>& Words() {
  // In byte order capitals come before small letters and the word starting with byte C3 comes
  // last. That escape ends where it should only because the letter after it is no hex digit.
  static const std::vector<std::string> List = {"Velmont", "arden", "Brisk", "\xC3\xA9tang",
                                                "Zell",    "apple", "ARDEN", "brisk"};
  return List;
}

void BM_ByteCompare(benchmark::State& State) {
  while (State.KeepRunning())
    for (const std::string& A : Words())
      for (const std::string& B : Words()) benchmark::DoNotOptimize(A.compare(B));
  // Eight words against eight give 64 comparisons per run; the same figure in the next two
  // benchmarks must also follow the size of the list.
  State.SetItemsProcessed(State.iterations() * 64);
}

void BM_CompareString(benchmark::State& State) {
  while (State.KeepRunning())
    for (const std::string& A : Words())
      for (const std::string& B : Words()) benchmark::DoNotOptimize(CompareString(A, B));
  State.SetItemsProcessed(State.iterations() * 64);
}

void BM_CompareStringNoCase(benchmark::State& State) {
  while (State.KeepRunning())
    for (const std::string& A : Words())
      for (const std::string& B : Words()) benchmark::DoNotOptimize(CompareStringNoCase(A, B));
  State.SetItemsProcessed(State.iterations() * 64);
}

BENCHMARK(BM_InsertAtTail)->Arg(64)->Arg(4096)->Arg(65536);
BENCHMARK(BM_SortedInsertWorstCase)->Arg(64)->Arg(1024);
BENCHMARK(BM_WalkByGotoNext)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_WalkByGetNthObj)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_ByteCompare);
BENCHMARK(BM_CompareString);
BENCHMARK(BM_CompareStringNoCase);

}  // namespace
