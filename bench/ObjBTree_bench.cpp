// Tree insertion of random keys next to std::multiset on the same values in
// the same run: once holding the very same bucket objects ordered by the same
// compare function (the cost of the tree itself), once holding plain
// integers (the cost of objects and compare functions on top). Both object
// runs count their compare calls: the unbalanced tree's depth on random keys
// (about 2 ln n against log2 n) shows up there.

#include <benchmark/benchmark.h>

#include <set>

#include "bench/BenchValues.h"
#include "quillet/ObjBTree.h"

namespace quillet::bench {
namespace {

std::int64_t Compares = 0;

TComparison CountedCompare(TObject* A, TObject* B) {
  ++Compares;
  return CompareIntegerBucket(A, B);
}

void ReportCompares(benchmark::State& State) {
  State.counters["compares_per_insert"] =
      static_cast<double>(Compares) / static_cast<double>(State.iterations() * State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_BinaryTreeInsert(benchmark::State& State) {
  const auto Buckets = MakeBuckets(BenchValues(State.range(0)));
  Compares = 0;
  for ([[maybe_unused]] auto _ : State) {
    TBinaryTree Tree(ClassOf<TIntegerBucket>(), CountedCompare);
    Tree.SetOwnership(false);
    for (const auto& B : Buckets) Tree.Insert(B.get());
    benchmark::DoNotOptimize(Tree.GetSize());
    State.PauseTiming();  // the tree is freed outside the measurement
    Tree.Clear();
    State.ResumeTiming();
  }
  ReportCompares(State);
}

struct TByCompareFunc {
  bool operator()(TObject* A, TObject* B) const { return CountedCompare(A, B) == cmpLess; }
};

void BM_MultisetSameObjectsInsert(benchmark::State& State) {
  const auto Buckets = MakeBuckets(BenchValues(State.range(0)));
  Compares = 0;
  for ([[maybe_unused]] auto _ : State) {
    std::multiset<TObject*, TByCompareFunc> Set;
    for (const auto& B : Buckets) Set.insert(B.get());
    benchmark::DoNotOptimize(Set.size());
    State.PauseTiming();
    Set.clear();
    State.ResumeTiming();
  }
  ReportCompares(State);
}

void BM_MultisetIntegerInsert(benchmark::State& State) {
  const auto Values = BenchValues(State.range(0));
  for ([[maybe_unused]] auto _ : State) {
    std::multiset<std::int32_t> Set;
    for (std::int32_t V : Values) Set.insert(V);
    benchmark::DoNotOptimize(Set.size());
    State.PauseTiming();
    Set.clear();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// A walk through one node of N equal objects must stay linear in N.
void BM_BinaryTreeWalkEqualKeys(benchmark::State& State) {
  const auto Buckets = MakeBuckets(std::vector<std::int32_t>(static_cast<std::size_t>(State.range(0)), 7));
  TBinaryTree Tree(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  Tree.SetOwnership(false);
  for (const auto& B : Buckets) Tree.Insert(B.get());
  for ([[maybe_unused]] auto _ : State) {
    std::int64_t Sum = 0;
    Tree.ForEachCallMethod(
        [&Sum](TObject* Obj, std::int32_t) { Sum += static_cast<TIntegerBucket*>(Obj)->GetInteger(); }, 0);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_MultisetWalkEqualKeys(benchmark::State& State) {
  const auto Buckets = MakeBuckets(std::vector<std::int32_t>(static_cast<std::size_t>(State.range(0)), 7));
  std::multiset<TObject*, TByCompareFunc> Set;
  for (const auto& B : Buckets) Set.insert(B.get());
  for ([[maybe_unused]] auto _ : State) {
    std::int64_t Sum = 0;
    for (TObject* Obj : Set) Sum += static_cast<TIntegerBucket*>(Obj)->GetInteger();
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_BinaryTreeInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultisetSameObjectsInsert)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultisetIntegerInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BinaryTreeWalkEqualKeys)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_MultisetWalkEqualKeys)->RangeMultiplier(10)->Range(1000, 100000);

}  // namespace
}  // namespace quillet::bench
