// TMathGraph::ShortestPath against the linear-scan reference on random
// graphs: the same labels, edge costs, hook calls in the same order, the same
// path and the same error.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

#include "tests/planner/graph/LinearScanSearch.h"
#include "tests/planner/graph/TraceGraph.h"

namespace varnak {
namespace {

// Small costs repeat, so that many sums tie; 1/3 and 0.1 round; the last
// two reach or pass UnreachedDistance.
const long double CostPalette[] = {0, 0, 1, 1, 1, 2, 3, 0.5L, 1.0L / 3, 0.1L, 99999, 100000};

struct TShape {
  const char* Name;
  int MaxNodes;
  int EdgesPerNode;  // at most, on average
  // Shares are probabilities from 0 to 1, tested separately for each edge.
  double TimedShare;
  double NegativeShare;
};

const TShape Shapes[] = {
    {"sparse with unreachable parts", 40, 1, 0.0, 0.0},
    {"dense plain edges", 25, 6, 0.0, 0.0},
    {"timed edges", 40, 3, 0.6, 0.0},
    {"all timed, zero bases", 30, 4, 1.0, 0.0},
    {"some negative costs", 20, 2, 0.3, 0.08},
    {"larger graphs", 300, 3, 0.5, 0.0},
};

// All choices come from the one generator in a fixed order, so adding or moving a draw changes
// every graph after it.
TGraphRecipe RandomSpec(const TShape& Shape, std::mt19937& Random) {
  TGraphRecipe Recipe;
  Recipe.NodeCount = std::uniform_int_distribution<int>(1, Shape.MaxNodes)(Random);
  const int EdgeCount = std::uniform_int_distribution<int>(0, Recipe.NodeCount * Shape.EdgesPerNode)(Random);
  // Both ends are drawn from this independently, so loops and parallel edges occur.
  std::uniform_int_distribution<int> Node(0, Recipe.NodeCount - 1);
  std::uniform_int_distribution<std::size_t> Cost(0, std::size(CostPalette) - 1);
  std::uniform_real_distribution<double> Share(0, 1);
  for (int Index = 0; Index < EdgeCount; ++Index) {
    // Braces evaluate from left to right, which fixes the order of the three draws. Period 0 makes
    // a plain edge.
    TEdgeSpec Edge{Node(Random), Node(Random), CostPalette[Cost(Random)], 0};
    if (Share(Random) < Shape.TimedShare) {
      // Small whole bases and periods replace the palette cost, so that sums of timed edges tie
      // often as well.
      Edge.Cost = std::uniform_int_distribution<int>(0, 2)(Random);
      Edge.Period = std::uniform_int_distribution<int>(1, 4)(Random);
    }
    // Replaces only the cost. A timed edge keeps its period, so its final cost can still be
    // positive: base -1 with a wait of 3 gives 2.
    if (Share(Random) < Shape.NegativeShare) Edge.Cost = -std::uniform_int_distribution<int>(1, 3)(Random);
    Recipe.Edges.push_back(Edge);
  }
  return Recipe;
}

// One copy of a random graph with what a search left in it.
struct TRun {
  explicit TRun(const TGraphRecipe& Recipe) : Nodes(BuildTraceGraph(Recipe, Graph, Log)) {
    // The two copies of a graph have different edge addresses, so edges are compared by their
    // index in Edges.
    for (int Index = 0; Index < Graph.Edges->Count(); ++Index) EdgeIds[Graph.Edges->GetEdge(Index)] = Index;
  }

  int IdOf(const TGraphEdge* Edge) const { return Edge == nullptr ? -1 : EdgeIds.at(Edge); }

  std::vector<int> PathIds(const TEdgeList& Edges) const {
    std::vector<int> Ids;
    Ids.reserve(static_cast<std::size_t>(Edges.Count()));
    for (int Index = 0; Index < Edges.Count(); ++Index) Ids.push_back(IdOf(Edges.GetEdge(Index)));
    return Ids;
  }

  // The order of these members matters: Nodes is initialised by building into Graph and Log, which
  // must exist by then, and Log has to outlive the objects that point to it.
  THookLog Log;
  TMathGraph Graph;
  std::vector<TTraceNode*> Nodes;
  std::map<const TGraphEdge*, int> EdgeIds;
  std::vector<int> Path;
  bool Cycle = false;
};

// Compares without any tolerance, since both searches are expected to round in the same way. Both
// runs must come from the same recipe, because the loops take their counts from Heap alone.
void ExpectSameState(const TRun& Heap, const TRun& Reference) {
  EXPECT_EQ(Heap.Log, Reference.Log);
  EXPECT_EQ(Heap.Path, Reference.Path);
  EXPECT_EQ(Heap.Cycle, Reference.Cycle);
  for (std::size_t Index = 0; Index < Heap.Nodes.size(); ++Index) {
    const TTraceNode& A = *Heap.Nodes[Index];
    const TTraceNode& B = *Reference.Nodes[Index];
    EXPECT_EQ(A.Distance, B.Distance)
        << "node " << Index << ": " << RealText(A.Distance) << " vs " << RealText(B.Distance);
    EXPECT_EQ(Heap.IdOf(A.PredEdge), Reference.IdOf(B.PredEdge)) << "node " << Index;
    EXPECT_EQ(A.Clock, B.Clock) << "node " << Index;
  }
  for (int Index = 0; Index < Heap.Graph.Edges->Count(); ++Index)
    EXPECT_EQ(Heap.Graph.Edges->GetEdge(Index)->Cost, Reference.Graph.Edges->GetEdge(Index)->Cost)
        << "edge " << Index;
}

// Runs Search on Run's graph from node Source to node Target, keeping its
// path or the cycle error.
template <class TSearchCall>
void SearchIn(TRun& Run, int Source, int Target, long double Clock, TSearchCall Search) {
  TTraceNode* From = Run.Nodes[static_cast<std::size_t>(Source)];
  // Only the source's clock is set. The other nodes keep their clocks from earlier searches, which
  // are the same in both runs as long as those searches agreed.
  From->Clock = Clock;
  Run.Cycle = false;
  // Cleared first because a search that throws assigns nothing, and the previous path would
  // otherwise remain.
  Run.Path.clear();
  try {
    Run.Path = Run.PathIds(Search(From, Run.Nodes[static_cast<std::size_t>(Target)]));
  } catch (const ENegativeCycle&) {
    Run.Cycle = true;
  }
}

// What the random searches covered, so that a generator that stopped
// producing some case shows up.
struct TCoverage {
  int Paths = 0, Unreached = 0, SameNode = 0, Cycles = 0, TimedCalls = 0;
};

TEST(ShortestPathEquivalenceTest, MatchesTheLinearScanOnRandomGraphs) {
  constexpr int GraphsPerShape = 400;
  constexpr int SearchesPerGraph = 3;  // later searches start from stale labels
  // A fixed seed repeats the same graphs on every run with one standard library; the distributions
  // may give other values with another.
  std::mt19937 Random(1220);
  TCoverage Seen;
  for (const TShape& Shape : Shapes) {
    for (int Round = 0; Round < GraphsPerShape; ++Round) {
      const TGraphRecipe Recipe = RandomSpec(Shape, Random);
      TRun Heap(Recipe), Reference(Recipe);
      // Receives the reference path. It lives outside the lambda, which returns a reference to it.
      TEdgeList ReferencePath;
      std::uniform_int_distribution<int> Node(0, Recipe.NodeCount - 1);
      for (int Search = 0; Search < SearchesPerGraph; ++Search) {
        const int Source = Node(Random), Target = Node(Random);
        const long double Clock = std::uniform_int_distribution<int>(0, 5)(Random);
        SCOPED_TRACE(testing::Message() << Shape.Name << ", graph " << Round << ", search " << Search << ": "
                                        << Source << " to " << Target);
        // The return type is spelled out because a deduced one would drop the reference.
        SearchIn(Heap, Source, Target, Clock, [&](TGraphNode* From, TGraphNode* To) -> TEdgeList& {
          return Heap.Graph.ShortestPath(From, To);
        });
        SearchIn(Reference, Source, Target, Clock, [&](TGraphNode* From, TGraphNode* To) -> TEdgeList& {
          LinearScanShortestPath(Reference.Graph, From, To, ReferencePath);
          return ReferencePath;
        });
        ExpectSameState(Heap, Reference);
        // Stops at the first difference, since later searches would start from states that already
        // disagree.
        if (testing::Test::HasFailure()) return;
        // The comparisons add 0 or 1, so each counter gives the number of searches that met its
        // condition.
        Seen.Paths += !Heap.Path.empty();
        Seen.Unreached += Heap.Nodes[static_cast<std::size_t>(Target)]->Distance == UnreachedDistance;
        Seen.SameNode += Source == Target;
        Seen.Cycles += Heap.Cycle;
        Seen.TimedCalls += static_cast<int>(Heap.Log.size());
        // Emptied after each search, so that the next comparison covers the calls of one search
        // only.
        Heap.Log.clear();
        Reference.Log.clear();
      }
    }
  }
  EXPECT_GT(Seen.Paths, 0);
  EXPECT_GT(Seen.Unreached, 0);
  EXPECT_GT(Seen.SameNode, 0);
  EXPECT_GT(Seen.Cycles, 0);
  EXPECT_GT(Seen.TimedCalls, 0);
}

}  // namespace
}  // namespace varnak
