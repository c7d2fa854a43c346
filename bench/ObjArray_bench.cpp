// TArray's two sorts of integer buckets against std::sort on the same
// values in the same run: once over the same bucket pointers with the same
// compare function (the cost of the algorithm), once over the plain
// integers (the whole cost of holding values as objects). The "compares"
// counter is the number of compare calls per element.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchValues.h"
#include "quillet/ObjArray.h"

namespace quillet::bench {
namespace {

std::int64_t Compares = 0;
std::int64_t SortCompares = 0;  // of the timed sorts only

TComparison CountingCompare(TObject* A, TObject* B) {
  ++Compares;
  return CompareIntegerBucket(A, B);
}

void StartSort(benchmark::State& State) {
  Compares = 0;
  State.ResumeTiming();
}

void EndSort() { SortCompares += Compares; }

void Report(benchmark::State& State) {
  State.counters["compares"] = benchmark::Counter(static_cast<double>(SortCompares) /
                                                  static_cast<double>(State.iterations() * State.range(0)));
  SortCompares = 0;
}

// Sorts of the values Make(count) gives.
template <void (TArray::*Sort)(), std::vector<std::int32_t> (*Make)(std::int64_t)>
void ArraySortOf(benchmark::State& State) {
  const auto Buckets = MakeBuckets(Make(State.range(0)));
  TArray Array(ClassOf<TIntegerBucket>(), CountingCompare, static_cast<std::int32_t>(Buckets.size()), 0);
  Array.SetOwnership(false);
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    Array.Clear();
    for (const auto& Bucket : Buckets) Array.Insert(Bucket.get());
    StartSort(State);
    (Array.*Sort)();
    EndSort();
  }
  Array.Clear();
  Report(State);
}

template <void (TArray::*Sort)()>
void ArraySort(benchmark::State& State) {
  ArraySortOf<Sort, BenchValues>(State);
}

// Every value the same: the partition stops its upward scan at every equal
// object, so each pass sets aside one object only.
std::vector<std::int32_t> EqualValues(std::int64_t Count) {
  return std::vector<std::int32_t>(static_cast<std::size_t>(Count), 7);
}

template <std::vector<std::int32_t> (*Make)(std::int64_t)>
void StdSortBucketsOf(benchmark::State& State) {
  const auto Buckets = MakeBuckets(Make(State.range(0)));
  std::vector<TObject*> Pointers;
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    Pointers.clear();
    for (const auto& Bucket : Buckets) Pointers.push_back(Bucket.get());
    StartSort(State);
    std::sort(Pointers.begin(), Pointers.end(),
              [](TObject* A, TObject* B) { return CountingCompare(A, B) == cmpLess; });
    EndSort();
  }
  Report(State);
}

void StdSortBuckets(benchmark::State& State) { StdSortBucketsOf<BenchValues>(State); }
void StdSortBucketsAllEqual(benchmark::State& State) { StdSortBucketsOf<EqualValues>(State); }
void QuickSortAllEqual(benchmark::State& State) { ArraySortOf<&TArray::QuickSort, EqualValues>(State); }

void StdSortValues(benchmark::State& State) {
  const std::vector<std::int32_t> Values = BenchValues(State.range(0));
  std::vector<std::int32_t> Work;
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    Work = Values;
    State.ResumeTiming();
    std::sort(Work.begin(), Work.end());
  }
}

constexpr std::int64_t Small = 100'000;
constexpr std::int64_t Large = 1'000'000;

BENCHMARK(StdSortValues)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortBuckets)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);
BENCHMARK(ArraySort<&TArray::QuickSort>)
    ->Name("QuickSort")
    ->Arg(Small)
    ->Arg(Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ArraySort<&TArray::ShellSort>)
    ->Name("ShellSort")
    ->Arg(Small)
    ->Arg(Large)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortBucketsAllEqual)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(QuickSortAllEqual)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
