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

TGraphRecipe RandomSpec(const TShape& Shape, std::mt19937& Random) {
  TGraphRecipe Recipe;
  Recipe.NodeCount = std::uniform_int_distribution<int>(1, Shape.MaxNodes)(Random);
  const int EdgeCount = std::uniform_int_distribution<int>(0, Recipe.NodeCount * Shape.EdgesPerNode)(Random);
  std::uniform_int_distribution<int> Node(0, Recipe.NodeCount - 1);
  std::uniform_int_distribution<std::size_t> Cost(0, std::size(CostPalette) - 1);
  std::uniform_real_distribution<double> Share(0, 1);
  for (int Index = 0; Index < EdgeCount; ++Index) {
    TEdgeSpec Edge{Node(Random), Node(Random), CostPalette[Cost(Random)], 0};
    if (Share(Random) < Shape.TimedShare) {
      Edge.Cost = std::uniform_int_distribution<int>(0, 2)(Random);
      Edge.Period = std::uniform_int_distribution<int>(1, 4)(Random);
    }
    if (Share(Random) < Shape.NegativeShare) Edge.Cost = -std::uniform_int_distribution<int>(1, 3)(Random);
    Recipe.Edges.push_back(Edge);
  }
  return Recipe;
}

// One copy of a random graph with what a search left in it.
struct TRun {
  explicit TRun(const TGraphRecipe& Recipe) : Nodes(BuildTraceGraph(Recipe, Graph, Log)) {
    for (int Index = 0; Index < Graph.Edges->Count(); ++Index) EdgeIds[Graph.Edges->GetEdge(Index)] = Index;
  }

  int IdOf(const TGraphEdge* Edge) const { return Edge == nullptr ? -1 : EdgeIds.at(Edge); }

  std::vector<int> PathIds(const TEdgeList& Edges) const {
    std::vector<int> Ids;
    Ids.reserve(static_cast<std::size_t>(Edges.Count()));
    for (int Index = 0; Index < Edges.Count(); ++Index) Ids.push_back(IdOf(Edges.GetEdge(Index)));
    return Ids;
  }

  THookLog Log;
  TMathGraph Graph;
  std::vector<TTraceNode*> Nodes;
  std::map<const TGraphEdge*, int> EdgeIds;
  std::vector<int> Path;
  bool Cycle = false;
};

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
  From->Clock = Clock;
  Run.Cycle = false;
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
  std::mt19937 Random(1220);
  TCoverage Seen;
  for (const TShape& Shape : Shapes) {
    for (int Round = 0; Round < GraphsPerShape; ++Round) {
      const TGraphRecipe Recipe = RandomSpec(Shape, Random);
      TRun Heap(Recipe), Reference(Recipe);
      TEdgeList ReferencePath;
      std::uniform_int_distribution<int> Node(0, Recipe.NodeCount - 1);
      for (int Search = 0; Search < SearchesPerGraph; ++Search) {
        const int Source = Node(Random), Target = Node(Random);
        const long double Clock = std::uniform_int_distribution<int>(0, 5)(Random);
        SCOPED_TRACE(testing::Message() << Shape.Name << ", graph " << Round << ", search " << Search << ": "
                                        << Source << " to " << Target);
        SearchIn(Heap, Source, Target, Clock, [&](TGraphNode* From, TGraphNode* To) -> TEdgeList& {
          return Heap.Graph.ShortestPath(From, To);
        });
        SearchIn(Reference, Source, Target, Clock, [&](TGraphNode* From, TGraphNode* To) -> TEdgeList& {
          LinearScanShortestPath(Reference.Graph, From, To, ReferencePath);
          return ReferencePath;
        });
        ExpectSameState(Heap, Reference);
        if (testing::Test::HasFailure()) return;
        Seen.Paths += !Heap.Path.empty();
        Seen.Unreached += Heap.Nodes[static_cast<std::size_t>(Target)]->Distance == UnreachedDistance;
        Seen.SameNode += Source == Target;
        Seen.Cycles += Heap.Cycle;
        Seen.TimedCalls += static_cast<int>(Heap.Log.size());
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

// Promises each timed edge a least cost: its base cost less Slack. A timed
// edge costs its base and a wait, so at Slack 0 the promise is as tight as
// it can be: every edge that waits nothing costs just that.
class TBaseCostLookahead : public TSearchLookahead {
public:
  TBaseCostLookahead(const TGraphRecipe& Recipe, long double Slack) {
    for (const TEdgeSpec& Edge : Recipe.Edges) Least.push_back(static_cast<double>(Edge.Cost - Slack));
  }
  void EdgeAhead(std::int32_t) const noexcept override {}
  double LeastCost(std::int32_t Key) const noexcept override { return Least[static_cast<std::size_t>(Key)]; }

private:
  std::vector<double> Least;
};

// Without negative costs, leaving out the edges into expanded nodes, and
// those that their lookahead's least cost could not make lower their end,
// changes no label and no path; it only spares hook calls, and every call
// the pruned search makes, the full one makes in the same order.
TEST(ShortestPathEquivalenceTest, LeavingOutEdgesThatCannotLowerTheirEndChangesNoLabel) {
  constexpr int GraphsPerShape = 300;
  const struct {
    const char* Name;
    bool Promised;
    long double Slack;
  } Prunings[] = {{"edges into expanded nodes", false, 0},
                  {"and those that the tightest least cost rules out", true, 0},
                  {"and those that a looser least cost rules out", true, 1}};
  std::mt19937 Random(2612);
  std::vector<int> Spared(std::size(Prunings));
  for (const TShape& Shape : Shapes) {
    if (Shape.NegativeShare > 0) continue;
    for (int Round = 0; Round < GraphsPerShape; ++Round) {
      const TGraphRecipe Recipe = RandomSpec(Shape, Random);
      TRun Full(Recipe);
      std::vector<std::unique_ptr<TRun>> Pruned;
      std::vector<std::unique_ptr<TBaseCostLookahead>> Lookaheads;
      for (const auto& Pruning : Prunings) {
        Pruned.push_back(std::make_unique<TRun>(Recipe));
        Pruned.back()->Graph.CostsNeverNegative = true;
        if (!Pruning.Promised) continue;
        Lookaheads.push_back(std::make_unique<TBaseCostLookahead>(Recipe, Pruning.Slack));
        Pruned.back()->Graph.Lookahead = Lookaheads.back().get();
      }
      std::uniform_int_distribution<int> Node(0, Recipe.NodeCount - 1);
      for (int Search = 0; Search < 3; ++Search) {
        const int Source = Node(Random), Target = Node(Random);
        const long double Clock = std::uniform_int_distribution<int>(0, 5)(Random);
        const auto SearchIn = [&](TRun& Run) {
          varnak::SearchIn(Run, Source, Target, Clock, [&](TGraphNode* From, TGraphNode* To) -> TEdgeList& {
            return Run.Graph.ShortestPath(From, To);
          });
        };
        SearchIn(Full);
        for (std::size_t Row = 0; Row < Pruned.size(); ++Row) {
          TRun& Run = *Pruned[Row];
          SCOPED_TRACE(testing::Message() << Prunings[Row].Name << "; " << Shape.Name << ", graph " << Round
                                          << ", search " << Search << " " << Source << ">" << Target);
          SearchIn(Run);
          EXPECT_EQ(Run.Path, Full.Path);
          EXPECT_EQ(Run.Cycle, Full.Cycle);
          for (std::size_t Index = 0; Index < Run.Nodes.size(); ++Index) {
            EXPECT_EQ(Run.Nodes[Index]->Distance, Full.Nodes[Index]->Distance) << "node " << Index;
            EXPECT_EQ(Run.IdOf(Run.Nodes[Index]->PredEdge), Full.IdOf(Full.Nodes[Index]->PredEdge))
                << "node " << Index;
            EXPECT_EQ(Run.Nodes[Index]->Clock, Full.Nodes[Index]->Clock) << "node " << Index;
          }
          auto Call = Full.Log.begin();
          for (const std::string& Made : Run.Log) {
            Call = std::find(Call, Full.Log.end(), Made);
            ASSERT_NE(Call, Full.Log.end()) << Made << " is not a call of the full search, or out of order";
            ++Call;
          }
          if (testing::Test::HasFailure()) return;
          Spared[Row] += static_cast<int>(Full.Log.size() - Run.Log.size());
          Run.Log.clear();
        }
        Full.Log.clear();
      }
    }
  }
  EXPECT_GT(Spared[0], 0);
  EXPECT_GT(Spared[1], Spared[0]) << "the least costs spare more calls";
  EXPECT_GT(Spared[1], Spared[2]) << "a tighter least cost spares more calls";
}

}  // namespace
}  // namespace varnak
