// TMathGraph::ShortestPath (binary heap) next to the linear-scan search it
// replaces (tests/planner/graph/LinearScanSearch), on the same graphs in the
// same run. Graphs: "random" has n nodes and 4n edges between random nodes;
// "grid" is a square grid of about n nodes with edges both ways between
// neighbours. Costs are whole numbers from 1 to 10; the search runs from the
// first node to the last (the far corner of the grid). Counters: "reached",
// the share of nodes that end below UnreachedDistance; "distance", the
// target's (100000 when unreached: the search then exhausts what it can
// reach).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "planner/graph/ObjGraph.h"
#include "tests/planner/graph/LinearScanSearch.h"

namespace varnak {
namespace {

enum TShape : int { Random = 0, Grid = 1 };

struct TBenchGraph {
  TBenchGraph(TShape Shape, int NodeCount) {
    const int Side = static_cast<int>(std::lround(std::sqrt(NodeCount)));
    if (Shape == Grid) NodeCount = Side * Side;
    for (int Index = 0; Index < NodeCount; ++Index) {
      Nodes.push_back(new TGraphNode);
      Graph.Nodes->InsertAtTail(Nodes.back());
    }
    std::mt19937 Draw(20261220);
    std::uniform_int_distribution<int> Node(0, NodeCount - 1);
    std::uniform_int_distribution<int> Cost(1, 10);
    const auto Join = [&](int From, int To) {
      auto* Edge = new TGraphEdge(Nodes[static_cast<std::size_t>(From)], Nodes[static_cast<std::size_t>(To)]);
      Edge->Cost = Real(static_cast<long double>(Cost(Draw)));
      Graph.Edges->Add(Edge);
    };
    if (Shape == Random) {
      for (int Index = 0; Index < 4 * NodeCount; ++Index) Join(Node(Draw), Node(Draw));
    } else {
      for (int Row = 0; Row < Side; ++Row)
        for (int Column = 0; Column < Side; ++Column) {
          const int Here = Row * Side + Column;
          if (Column + 1 < Side) Join(Here, Here + 1), Join(Here + 1, Here);
          if (Row + 1 < Side) Join(Here, Here + Side), Join(Here + Side, Here);
        }
    }
  }

  double ReachedShare() const {
    int Reached = 0;
    for (const TGraphNode* Each : Nodes) Reached += Each->Distance < UnreachedDistance;
    return static_cast<double>(Reached) / static_cast<double>(Nodes.size());
  }

  TMathGraph Graph;
  std::vector<TGraphNode*> Nodes;
};

void Report(benchmark::State& State, const TBenchGraph& Bench) {
  State.counters["nodes"] = static_cast<double>(Bench.Nodes.size());
  State.counters["reached"] = Bench.ReachedShare();
  State.counters["distance"] = static_cast<double>(Bench.Nodes.back()->Distance.ToExtended());
}

void HeapSearch(benchmark::State& State) {
  TBenchGraph Bench(static_cast<TShape>(State.range(0)), static_cast<int>(State.range(1)));
  for ([[maybe_unused]] auto _ : State)
    benchmark::DoNotOptimize(&Bench.Graph.ShortestPath(Bench.Nodes.front(), Bench.Nodes.back()));
  Report(State, Bench);
}

void LinearScanSearch(benchmark::State& State) {
  TBenchGraph Bench(static_cast<TShape>(State.range(0)), static_cast<int>(State.range(1)));
  TEdgeList Path;
  for ([[maybe_unused]] auto _ : State) {
    LinearScanShortestPath(Bench.Graph, Bench.Nodes.front(), Bench.Nodes.back(), Path);
    benchmark::DoNotOptimize(Path.Count());
  }
  Report(State, Bench);
}

// The linear scan at 100,000 nodes takes minutes per search and is left out.
BENCHMARK(HeapSearch)
    ->ArgNames({"grid", "n"})
    ->ArgsProduct({{Random, Grid}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LinearScanSearch)
    ->ArgNames({"grid", "n"})
    ->ArgsProduct({{Random, Grid}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnak
