// THashTable insert and search of 10^6 integer buckets in 2^16 slots,
// against std::unordered_multimap on the same values in the same run: once
// as it grows by itself (about one object per bucket) and once held at
// 2^16 buckets, the same chain length as the table's. The search also runs
// with 2^20 slots, to show how its cost follows the chain length; an insert
// of objects that each open a chain of their own shows what a chain costs.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench/BenchValues.h"
#include "quillet/ObjHash.h"

namespace quillet::bench {
namespace {

// With a million objects in 65,536 slots, a chain holds about 15 objects on average (1,000,000 /
// 65,536 = 15.3).
constexpr std::int32_t Slots = 1 << 16;
constexpr std::int64_t Count = 1'000'000;

// Hashes the integer held, not the object's address, so two buckets with equal values get the same
// slot. HashTableSearch relies on this, as its keys are other objects than the ones inserted.
std::int32_t HashIntegerBucket(TObject* Obj, std::int32_t TableSize) {
  return IntegerHash(ObjectAs<TIntegerBucket>(Obj).GetInteger(), TableSize);
}

std::unique_ptr<THashTable> NewTable(std::int32_t TableSize = Slots) {
  auto Table = std::make_unique<THashTable>(ClassOf<TIntegerBucket>(), CompareIntegerBucket,
                                            HashIntegerBucket, TableSize);
  // The buckets belong to the caller's vector, which frees them; an owning table would free them a
  // second time.
  Table->SetOwnership(false);
  return Table;
}

using TMultimap = std::unordered_multimap<std::int32_t, TObject*>;

TMultimap NewMultimap(bool Fixed) {
  TMultimap Map;
  if (Fixed) {
    // An empty map starts with a load limit of 1.0 and would rehash as it fills. This limit is far
    // above the 15 or so objects per bucket reached here, so the count set by rehash stays.
    Map.max_load_factor(1e9f);
    Map.rehash(Slots);
  }
  return Map;
}

// Each iteration inserts the values' buckets into a new table of
// TableSize slots; only the inserts are timed.
void TimeInserts(benchmark::State& State, const std::vector<std::int32_t>& Values, std::int32_t TableSize) {
  const auto Buckets = MakeBuckets(Values);
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    auto Table = NewTable(TableSize);
    State.ResumeTiming();
    for (const auto& Bucket : Buckets) Table->Insert(Bucket.get());
    State.PauseTiming();
    Table.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Values.size()));
}

void HashTableInsert(benchmark::State& State) { TimeInserts(State, BenchValues(Count), Slots); }

// 2^19 objects 1024 slots apart in the largest table: every object opens a
// chain of its own, as in a stored table of few objects over many slots.
void HashTableInsertScattered(benchmark::State& State) {
  std::vector<std::int32_t> Values;
  for (std::int32_t I = 0; I < (1 << 19); ++I) Values.push_back(I * 1024);
  TimeInserts(State, Values, TArrayIndexMax);
}

void MultimapInsert(benchmark::State& State) {
  const auto Buckets = MakeBuckets(BenchValues(Count));
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    // Held by pointer so that the map can be destroyed by reset while timing is paused.
    auto Map = std::make_unique<TMultimap>(NewMultimap(State.range(0) != 0));
    State.ResumeTiming();
    for (const auto& Bucket : Buckets) Map->emplace(Bucket->GetInteger(), Bucket.get());
    State.PauseTiming();
    Map.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Count);
}

void HashTableSearch(benchmark::State& State) {
  const std::vector<std::int32_t> Values = BenchValues(Count);
  const auto Buckets = MakeBuckets(Values);
  // A second set of objects with the same values: each search has a match, but must find it by
  // comparing values, not by meeting its own pointer.
  const auto Keys = MakeBuckets(Values);
  auto Table = NewTable(static_cast<std::int32_t>(State.range(0)));
  for (const auto& Bucket : Buckets) Table->Insert(Bucket.get());
  for ([[maybe_unused]] auto _ : State)
    for (const auto& Key : Keys) benchmark::DoNotOptimize(Table->Search(Key.get(), 1));
  State.SetItemsProcessed(State.iterations() * Count);
}

void MultimapSearch(benchmark::State& State) {
  const std::vector<std::int32_t> Values = BenchValues(Count);
  const auto Buckets = MakeBuckets(Values);
  TMultimap Map = NewMultimap(State.range(0) != 0);
  for (const auto& Bucket : Buckets) Map.emplace(Bucket->GetInteger(), Bucket.get());
  // One iteration looks up all the values, hence the factor Count in the items processed.
  for ([[maybe_unused]] auto _ : State)
    for (std::int32_t V : Values) benchmark::DoNotOptimize(Map.find(V));
  State.SetItemsProcessed(State.iterations() * Count);
}

BENCHMARK(MultimapInsert)->ArgName("fixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HashTableInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(HashTableInsertScattered)->Unit(benchmark::kMillisecond);
BENCHMARK(MultimapSearch)->ArgName("fixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HashTableSearch)->ArgName("slots")->Arg(Slots)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
