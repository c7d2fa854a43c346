// Object streams: writing and reading a list of 10^6 integer buckets, the
// class lookup per record, and CloneObj of a 1,000-node graph.
//
// Baselines measured in the same run:
// - BM_WriteValuesOnly / BM_ReadValuesOnly: the same payload values (one
//   integer and four raw bytes per bucket) through the plain value writer
//   and reader, without record headers or class lookups; the list's
//   figures over these give the cost of the records.
// - BM_LookupByLocaleWalk: one class lookup as a walk over the registered
//   names with the locale-aware comparison (what each record would cost
//   without the exact-name index), against BM_LookupByIndex.
// - BM_BuildGraph: building the 1,000-node graph by hand, against
//   BM_CloneGraph.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchValues.h"
#include "planner/graph/ObjGraph.h"
#include "planner/graph/ObjGraphStream.h"
#include "platform/TMemoryStream.h"
#include "platform/TReader.h"
#include "platform/TWriter.h"
#include "quillet/Library.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjList.h"
#include "quillet/ObjPerst.h"

namespace quillet::bench {
namespace {

constexpr std::int64_t BucketCount = 1'000'000;

void Load() {
  static const bool Loaded = [] {
    QuilletLoad();
    varnak::InitObjGraph();
    return true;
  }();
  (void)Loaded;
}

std::unique_ptr<TUnorderedList> BucketList(std::int64_t Count) {
  auto List = std::make_unique<TUnorderedList>(ClassOf<TIntegerBucket>(), CompareIntegerBucket);
  for (std::int32_t V : BenchValues(Count)) List->InsertAtTail(new TIntegerBucket(V));
  return List;
}

void Report(benchmark::State& State, std::int64_t Records, std::int64_t Bytes) {
  State.SetItemsProcessed(State.iterations() * Records);
  State.SetBytesProcessed(State.iterations() * Bytes);
}

void BM_WriteBucketList(benchmark::State& State) {
  Load();
  std::unique_ptr<TUnorderedList> List = BucketList(State.range(0));
  std::int64_t Bytes = 0;
  for ([[maybe_unused]] auto _ : State) {
    TMemoryStream Memory;
    TObjectStream Stream(&Memory);
    Stream.FOwnsStream = false;
    Stream.WriteObject(List.get());
    Bytes = Memory.GetSize();
    benchmark::DoNotOptimize(Memory.Memory());
  }
  Report(State, State.range(0) + 1, Bytes);
}
BENCHMARK(BM_WriteBucketList)->Arg(BucketCount)->Unit(benchmark::kMillisecond);

void BM_ReadBucketList(benchmark::State& State) {
  Load();
  TMemoryStream Memory;
  {
    TObjectStream Stream(&Memory);
    Stream.FOwnsStream = false;
    Stream.WriteObject(BucketList(State.range(0)).get());
  }
  for ([[maybe_unused]] auto _ : State) {
    TObjectStream Stream(&Memory);
    Stream.FOwnsStream = false;
    Stream.Rewind();
    std::unique_ptr<TObject> Read = Stream.ReadObject();
    benchmark::DoNotOptimize(Read.get());
  }
  Report(State, State.range(0) + 1, Memory.GetSize());
}
BENCHMARK(BM_ReadBucketList)->Arg(BucketCount)->Unit(benchmark::kMillisecond);

void BM_WriteValuesOnly(benchmark::State& State) {
  const std::vector<std::int32_t> Values = BenchValues(State.range(0));
  std::int64_t Bytes = 0;
  for ([[maybe_unused]] auto _ : State) {
    TMemoryStream Memory;
    TWriter Writer(Memory);
    for (std::int32_t V : Values) {
      Writer.WriteInteger(4);
      Writer.Write(&V, 4);
    }
    Writer.FlushBuffer();
    Bytes = Memory.GetSize();
  }
  Report(State, State.range(0), Bytes);
}
BENCHMARK(BM_WriteValuesOnly)->Arg(BucketCount)->Unit(benchmark::kMillisecond);

void BM_ReadValuesOnly(benchmark::State& State) {
  TMemoryStream Memory;
  {
    TWriter Writer(Memory);
    for (std::int32_t V : BenchValues(State.range(0))) {
      Writer.WriteInteger(4);
      Writer.Write(&V, 4);
    }
    Writer.FlushBuffer();
  }
  for ([[maybe_unused]] auto _ : State) {
    Memory.SetPosition(0);
    TReader Reader(Memory);
    std::int64_t Sum = 0;
    for (std::int64_t K = 0; K < State.range(0); ++K) {
      std::int32_t V = 0;
      Reader.ReadInteger();
      Reader.Read(&V, 4);
      Sum += V;
    }
    benchmark::DoNotOptimize(Sum);
  }
  Report(State, State.range(0), Memory.GetSize());
}
BENCHMARK(BM_ReadValuesOnly)->Arg(BucketCount)->Unit(benchmark::kMillisecond);

// The registered class names in registration order: the list the design's
// lookup walks.
const std::vector<std::string>& RegisteredNames() {
  static const std::vector<std::string> Names = {
      "TStringCombo",    "TBucket",     "TShortIntBucket", "TIntegerBucket", "TLongIntBucket",
      "TByteBucket",     "TWordBucket", "TCharBucket",     "TBooleanBucket", "TWordBoolBucket",
      "TLongBoolBucket", "TRealBucket", "TDateTimeBucket", "TSingleBucket",  "TDoubleBucket",
      "TExtendedBucket", "TCompBucket", "TOrderedList",    "TUnorderedList", "TCircularList",
      "TBitmap",         "TIcon",       "TMetafile",       "TMemoryStream",  "TStack",
      "TArray",          "THashTable",  "TStringTable",    "TBinaryTree",    "TQueue",
      "TPriorityQueue",  "TGraphNode",  "TMathGraph",      "TInteger",       "TNodeList",
      "TStringObj"};
  return Names;
}

// Each run looks up every registered name once, so both figures are the
// average over the registry's positions.
void BM_LookupByLocaleWalk(benchmark::State& State) {
  Load();
  const std::vector<std::string>& Names = RegisteredNames();
  for ([[maybe_unused]] auto _ : State)
    for (const std::string& Sought : Names)
      for (const std::string& Key : Names)
        if (CompareString(Sought, Key) == cmpEqual) {
          benchmark::DoNotOptimize(&Key);
          break;
        }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Names.size()));
}
BENCHMARK(BM_LookupByLocaleWalk);

void BM_LookupByIndex(benchmark::State& State) {
  Load();
  const std::vector<std::string>& Names = RegisteredNames();
  for ([[maybe_unused]] auto _ : State)
    for (const std::string& Sought : Names) benchmark::DoNotOptimize(&FindStreamable(Sought));
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Names.size()));
}
BENCHMARK(BM_LookupByIndex);

// Nodes named by number, each with edges to its next three nodes (cyclic).
std::unique_ptr<varnak::TMathGraph> Graph(std::int32_t NodeCount) {
  auto Result = std::make_unique<varnak::TMathGraph>();
  std::vector<varnak::TGraphNode*> Nodes;
  for (std::int32_t K = 0; K < NodeCount; ++K) {
    Nodes.push_back(new varnak::TGraphNode(new varnak::TStringObj(std::to_string(K))));
    Result->Nodes->InsertAtTail(Nodes.back());
  }
  for (std::int32_t K = 0; K < NodeCount; ++K)
    for (std::int32_t Step = 1; Step <= 3; ++Step) {
      auto* Edge = new varnak::TGraphEdge(Nodes[K], Nodes[(K + Step) % NodeCount]);
      Edge->Cost = Real(static_cast<long double>(Step));
      Result->Edges->Add(Edge);
    }
  return Result;
}

void BM_BuildGraph(benchmark::State& State) {
  for ([[maybe_unused]] auto _ : State)
    benchmark::DoNotOptimize(Graph(static_cast<std::int32_t>(State.range(0))).get());
}
BENCHMARK(BM_BuildGraph)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CloneGraph(benchmark::State& State) {
  Load();
  std::unique_ptr<varnak::TMathGraph> Original = Graph(static_cast<std::int32_t>(State.range(0)));
  for ([[maybe_unused]] auto _ : State) benchmark::DoNotOptimize(CloneObj(Original.get()).get());
}
BENCHMARK(BM_CloneGraph)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet::bench
