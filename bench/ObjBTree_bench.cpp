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
  for (auto _ : State) {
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
  for (auto _ : State) {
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
  for (auto _ : State) {
    std::multiset<std::int32_t> Set;
    for (std::int32_t V : Values) Set.insert(V);
    benchmark::DoNotOptimize(Set.size());
    State.PauseTiming();
    Set.clear();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_BinaryTreeInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultisetSameObjectsInsert)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultisetIntegerInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
