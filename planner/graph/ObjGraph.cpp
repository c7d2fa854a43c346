#include "planner/graph/ObjGraph.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "quillet/ObjArray.h"
#include "quillet/ObjCmp.h"
#include "quillet/ObjType.h"

namespace varnak {

using quillet::ClassOf;
using quillet::cmpEqual;
using quillet::cmpGreater;
using quillet::cmpLess;
using quillet::IsInstanceOf;
using quillet::ObjectAs;
using quillet::TArray;
using quillet::TArrayIndex;
using quillet::TCompareFunc;
using quillet::TComparison;
using quillet::TObject;

QUILLET_DEFINE_CLASS(TInteger)
QUILLET_DEFINE_CLASS(TStringObj)
QUILLET_DEFINE_CLASS(TGraphNode)
QUILLET_DEFINE_CLASS(TGraphEdge)
QUILLET_DEFINE_CLASS(TTypedList)
QUILLET_DEFINE_CLASS(TEdgeList)
QUILLET_DEFINE_CLASS(TNodeList)
QUILLET_DEFINE_CLASS(TMathGraph)

TInteger::TInteger(std::int32_t AValue) : Value(static_cast<long double>(AValue)) {}

TGraphNode::TGraphNode(TObject* AData) : Data(AData), Edges(std::make_unique<TEdgeList>()) {}

TGraphNode::~TGraphNode() { delete Data; }

void TGraphNode::Improved(TGraphNode*, Real) {}

TGraphEdge::TGraphEdge(TGraphNode* AFromNode, TGraphNode* AToNode)
    : FromNode(AFromNode), ToNode(AToNode), Cost(1.0L) {
  if (AFromNode == nullptr || AToNode == nullptr)
    throw quillet::EInvalidObjectType("TGraphEdge needs two nodes");
}

TGraphEdge::~TGraphEdge() {
  if (FLaidOut) TEdgeEnd::CountChange();
}

void TGraphEdge::UpdateCost(TGraphNode*) {}

void TGraphEdge::PrepareCost(TGraphNode*) {}

double TSearchLookahead::LeastCost(std::int32_t) const noexcept {
  return -std::numeric_limits<double>::infinity();
}

void TTypedList::Add(TObject* Item) {
  if (quillet::IsInstanceOf(Item, ItemClass)) TList::Add(Item);
}

TEdgeList::TEdgeList() : TTypedList(ClassOf<TGraphEdge>()) {}

quillet::TComparison CompareNodes(TObject* A, TObject* B) {
  return A == B ? quillet::cmpEqual : quillet::cmpGreater;
}

std::int32_t TNodeList::IndexOfNode(const TGraphNode* Node) {
  std::int32_t Position = 1;
  for (bool More = GotoFirst(); More; More = GotoNext(), ++Position)
    if (GetCurrentObj() == Node) return Position;
  return 0;
}

TMathGraph::TMathGraph()
    : Nodes(std::make_unique<TNodeList>(ClassOf<TGraphNode>(), &CompareNodes)),
      Edges(std::make_unique<TEdgeList>()),
      FPath(std::make_unique<TEdgeList>()) {}

TMathGraph::~TMathGraph() { ClearEdges(); }

void TMathGraph::Clear() {
  ClearEdges();
  Nodes->Clear();
}

void TMathGraph::ClearEdges() {
  std::vector<TGraphEdge*> Owned;
  Owned.reserve(static_cast<std::size_t>(Edges->Count()));
  for (int Index = 0; Index < Edges->Count(); ++Index) Owned.push_back(Edges->GetEdge(Index));
  std::sort(Owned.begin(), Owned.end());
  Owned.erase(std::unique(Owned.begin(), Owned.end()), Owned.end());
  FPath->Clear();
  Edges->Clear();
  for (TGraphNode* Node : NumberNodes()) {
    Node->Edges->Clear();
    Node->PredEdge = nullptr;
  }
  for (TGraphEdge* Edge : Owned) delete Edge;
}

void TMathGraph::AttachEdges() { AttachEdges(NumberNodes()); }

void TMathGraph::AttachEdges(const std::vector<TGraphNode*>& Order) {
  // Counted first, then laid out in Edges order: each node's edges keep
  // the order in which a walk over Edges would append them. The edge
  // objects and their start nodes lie scattered: each is read once, and
  // asked for some edges ahead.
  constexpr int Ahead = 32;
  struct TEnds {
    std::int32_t From;  // position of the start node; -1 outside Nodes
    TGraphNode* To;
  };
  const int EdgeCount = Edges->Count();
  std::vector<TEnds> Ends(static_cast<std::size_t>(EdgeCount));
  FOutBegin.assign(Order.size() + 1, 0);
  for (int Index = 0; Index < EdgeCount; ++Index) {
    if (Index + 2 * Ahead < EdgeCount) __builtin_prefetch(Edges->GetEdge(Index + 2 * Ahead));
    if (Index + Ahead < EdgeCount) __builtin_prefetch(Edges->GetEdge(Index + Ahead)->FromNode);
    const TGraphEdge& Edge = *Edges->GetEdge(Index);
    const bool Numbered = IsNumbered(Order, Edge.FromNode);
    Ends[static_cast<std::size_t>(Index)] = {Numbered ? Edge.FromNode->FSearchPosition : -1, Edge.ToNode};
    if (Numbered) ++FOutBegin[static_cast<std::size_t>(Edge.FromNode->FSearchPosition) + 1];
  }
  for (std::size_t Position = 1; Position < FOutBegin.size(); ++Position)
    FOutBegin[Position] += FOutBegin[Position - 1];
  FAttachedOrder = Order;
  FAttachedChanges = TEdgeEnd::Changes();
  Edges->CountChangesIn(&FListChanges);
  FAttachedEdgeList = Edges.get();
  FAttachedLists.resize(Order.size());
  FAttachedEdges.resize(static_cast<std::size_t>(EdgeCount));
  for (int Index = 0; Index < EdgeCount; ++Index)
    FAttachedEdges[static_cast<std::size_t>(Index)] = Edges->GetEdge(Index);
  FAttachedOutside = FOutBegin.back() != static_cast<std::uint32_t>(EdgeCount);
  FOut.resize(FOutBegin.back());
  std::vector<std::uint32_t> Cursor(FOutBegin.begin(), FOutBegin.end() - 1);
  for (int Index = 0; Index < EdgeCount; ++Index) {
    TGraphEdge* Edge = Edges->GetEdge(Index);
    const TEnds& End = Ends[static_cast<std::size_t>(Index)];
    Edge->FLaidOut = true;
    // A start node outside Nodes breaks the graph's invariants; its list
    // still gets the edge, as a walk over Edges would give it.
    if (End.From < 0)
      Edge->FromNode->Edges->TList::Add(Edge);
    else
      FOut[Cursor[static_cast<std::size_t>(End.From)]++] = {
          Edge, End.To, IsNumbered(Order, End.To) ? End.To->FSearchPosition : -1, Edge->LookaheadKey()};
  }
  for (std::size_t Position = 0; Position < Order.size(); ++Position) {
    if (Position + Ahead < Order.size()) __builtin_prefetch(Order[Position + Ahead]->Edges.get());
    TEdgeList& List = *Order[Position]->Edges;
    List.CountChangesIn(&FListChanges);
    FAttachedLists[Position] = &List;
    List.Clear();
    // Every edge in Edges is a TGraphEdge: the list's class test would pass.
    for (std::uint32_t Out = FOutBegin[Position]; Out < FOutBegin[Position + 1]; ++Out)
      List.TList::Add(FOut[Out].Edge);
  }
  FAttachedListChanges = FListChanges.load(std::memory_order_relaxed);
}

bool TMathGraph::AttachedAsBefore(const std::vector<TGraphNode*>& Order) const {
  if (FAttachedOutside || Order != FAttachedOrder || Edges.get() != FAttachedEdgeList) return false;
  for (std::size_t Position = 0; Position < Order.size(); ++Position)
    if (Order[Position]->Edges.get() != FAttachedLists[Position]) return false;
  // The laid-out lists count their changes, and the edges' ends theirs:
  // while neither count has moved, the lists hold what they were given.
  const bool EndsMoved = TEdgeEnd::Changes() != FAttachedChanges;
  if (!EndsMoved && FListChanges.load(std::memory_order_relaxed) == FAttachedListChanges) return true;
  if (static_cast<std::size_t>(Edges->Count()) != FAttachedEdges.size()) return false;
  for (std::size_t Index = 0; Index < FAttachedEdges.size(); ++Index)
    if (Edges->GetEdge(static_cast<int>(Index)) != FAttachedEdges[Index]) return false;
  // Every edge is in Edges, so alive, and lies in the laid-out lists once
  // for each time Edges lists it: checking those checks them all. Reading
  // their ends is most of the check's time, and needed only when some end
  // has changed since.
  for (std::size_t Position = 0; Position < Order.size(); ++Position) {
    const TGraphNode* Node = Order[Position];
    const TEdgeList& List = *Node->Edges;
    const std::uint32_t Begin = FOutBegin[Position];
    if (static_cast<std::uint32_t>(List.Count()) != FOutBegin[Position + 1] - Begin) return false;
    for (int Index = 0; Index < List.Count(); ++Index) {
      const TOutEdge& Out = FOut[Begin + static_cast<std::uint32_t>(Index)];
      if (List.GetEdge(Index) != Out.Edge) return false;
      if (EndsMoved && (Out.Edge->FromNode != Node || Out.Edge->ToNode != Out.To)) return false;
    }
  }
  return true;
}

std::vector<TGraphNode*> TMathGraph::NumberNodes() {
  std::vector<TGraphNode*> Order;
  Order.reserve(static_cast<std::size_t>(Nodes->GetSize()));
  for (bool More = Nodes->GotoFirst(); More; More = Nodes->GotoNext()) {
    auto* Node = static_cast<TGraphNode*>(Nodes->GetCurrentObj());
    Node->FSearchPosition = static_cast<std::int32_t>(Order.size());
    Order.push_back(Node);
  }
  return Order;
}

bool TMathGraph::IsNumbered(const std::vector<TGraphNode*>& Order, const TGraphNode* Node) noexcept {
  const auto Position = static_cast<std::size_t>(Node->FSearchPosition);
  return Node->FSearchPosition >= 0 && Position < Order.size() && Order[Position] == Node;
}

namespace {
// True when Sum, the double sum of A and B, is their exact sum (Knuth's
// two-sum: the rounding error it recovers is zero).
bool IsExactSum(double A, double B, double Sum) noexcept {
  const double PartOfB = Sum - A;
  const double PartOfA = Sum - PartOfB;
  return (A - PartOfA) + (B - PartOfB) == 0.0;
}
}  // namespace

// The unexpanded reached nodes, least (Distance, position in Nodes) first.
// A node whose Distance drops is pushed again; its older entries, and every
// entry of an expanded node, are stale and skipped (lazy deletion). Nodes
// at UnreachedDistance are never queued: the bound never exceeds it, so
// they would never be expanded.
struct TMathGraph::TSearch {
  struct TEntry {
    double Distance;  // holds every Real exactly
    std::int32_t Position;
    bool operator>(const TEntry& Other) const noexcept {
      return Distance != Other.Distance ? Distance > Other.Distance : Position > Other.Position;
    }
  };

  // Distance of Node, at Position among the numbered nodes (-1 for a node
  // outside Nodes): read here rather than in the scattered node.
  double DistanceOf(const TGraphNode* Node, std::int32_t Position) const {
    return Position < 0 ? Node->Distance.ToDouble() : Distances[static_cast<std::size_t>(Position)];
  }
  // Node's Distance := Distance, and the node queued with it unless it has
  // been expanded.
  void Lower(TGraphNode* Node, std::int32_t Position, Real Distance) {
    Node->Distance = Distance;
    if (Position < 0) return;
    const auto At = static_cast<std::size_t>(Position);
    Distances[At] = Distance.ToDouble();
    if (!Expanded[At]) Queue.push({Distances[At], Position});
  }

  // False for an edge that the search leaves out: one into an expanded
  // node, when no cost is negative (CostsNeverNegative).
  bool Costs(const TOutEdge& Out) const {
    return !SkipExpanded || Out.ToPosition < 0 || !Expanded[static_cast<std::size_t>(Out.ToPosition)];
  }
  // False, too, when no cost is negative, for an edge from a node at
  // distance From that even at the least cost its lookahead promises would
  // not lower the node it enters. (A negative loop could lower From while
  // the node is expanded.)
  bool Costs(const TOutEdge& Out, double From) const {
    if (!Costs(Out)) return false;
    if (!SkipExpanded || Lookahead == nullptr || Out.LookaheadKey < 0) return true;
    return From + Lookahead->LeastCost(Out.LookaheadKey) < DistanceOf(Out.To, Out.ToPosition);
  }

  std::vector<TGraphNode*> Order;
  std::vector<bool> Expanded;
  // Every numbered node's Distance, as the search set it.
  std::vector<double> Distances;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> Queue;
  TGraphNode* Target;
  bool SkipExpanded;
  const TSearchLookahead* Lookahead;
  double Bound = UnreachedDistance.ToDouble();
  // The outgoing edges of the node being expanded that it costs.
  std::vector<const TOutEdge*> Costed{};
};

TEdgeList& TMathGraph::ShortestPath(TGraphNode* Source, TGraphNode* Target) {
  TSearch Search{NumberNodes(), {}, {}, {}, Target, CostsNeverNegative, Lookahead};
  if (Search.Order.empty()) {
    FPath->Clear();
    return *FPath;
  }
  if (Source == nullptr || Target == nullptr || !IsNumbered(Search.Order, Source) ||
      !IsNumbered(Search.Order, Target))
    throw quillet::ENodeNotFound("Node is not in the graph");
  // Rebuilding the lists reads every edge of the graph; checking that they
  // are as the last search left them reads only the nodes while no list
  // and no edge end has changed, and the lists while no end has.
  const std::uint64_t EndChanges = TEdgeEnd::Changes();
  const std::uint64_t ListChanges = FListChanges.load(std::memory_order_relaxed);
  if (AttachedAsBefore(Search.Order)) {
    // The lists and ends were read where they had changed: as laid out.
    FAttachedChanges = EndChanges;
    FAttachedListChanges = ListChanges;
  } else {
    AttachEdges(Search.Order);
  }
  for (TGraphNode* Node : Search.Order) {
    Node->Distance = UnreachedDistance;
    Node->PredEdge = nullptr;
  }
  Search.Expanded.assign(Search.Order.size(), false);
  Search.Distances.assign(Search.Order.size(), UnreachedDistance.ToDouble());
  Search.Lower(Source, Source->FSearchPosition, Real());
  while (!Search.Queue.empty()) {
    const TSearch::TEntry Least = Search.Queue.top();
    Search.Queue.pop();
    TGraphNode* Node = Search.Order[static_cast<std::size_t>(Least.Position)];
    if (Search.Expanded[static_cast<std::size_t>(Least.Position)] ||
        Least.Distance != Search.Distances[static_cast<std::size_t>(Least.Position)])
      continue;
    // Every node left has at least this distance: none can be expanded.
    if (!(Least.Distance < Search.Bound)) break;
    PrefetchHead(Search);
    Expand(Search, Node);
    PrefetchHeadEdges(Search);
  }
  FillPath(Target, Search.Order.size());
  return *FPath;
}

void TMathGraph::PrefetchHead(const TSearch& Search) const {
  if (Search.Queue.empty()) return;
  const auto Position = static_cast<std::size_t>(Search.Queue.top().Position);
  __builtin_prefetch(Search.Order[Position]);
  __builtin_prefetch(FOut.data() + FOutBegin[Position]);
}

void TMathGraph::PrefetchHeadEdges(const TSearch& Search) const {
  if (Search.Queue.empty()) return;
  const auto Position = static_cast<std::size_t>(Search.Queue.top().Position);
  for (std::uint32_t Index = FOutBegin[Position]; Index < FOutBegin[Position + 1]; ++Index) {
    const TOutEdge& Out = FOut[Index];
    if (!Search.Costs(Out)) continue;
    __builtin_prefetch(Out.Edge);
    __builtin_prefetch(&Out.To->Distance);
    if (Lookahead != nullptr && Out.LookaheadKey >= 0) Lookahead->EdgeAhead(Out.LookaheadKey);
  }
}

void TMathGraph::Expand(TSearch& Search, TGraphNode* Node) {
  const auto Position = static_cast<std::size_t>(Node->FSearchPosition);
  Search.Expanded[Position] = true;
  // Edges and their end nodes lie scattered on the heap and the search is
  // bound by waiting for them: ask for all of them, and let every edge ask
  // for what its cost needs, before the first is costed, so that the misses
  // overlap instead of coming one after another.
  Search.Costed.clear();
  const double Reached = Search.Distances[Position];
  for (std::uint32_t Index = FOutBegin[Position]; Index < FOutBegin[Position + 1]; ++Index) {
    const TOutEdge& Out = FOut[Index];
    if (Search.Costs(Out, Reached)) {
      Search.Costed.push_back(&Out);
      __builtin_prefetch(Out.Edge);
      __builtin_prefetch(&Out.To->Distance);
    } else if (Out.To == Search.Target) {  // the source, or a target not to be lowered
      Search.Bound = Search.DistanceOf(Out.To, Out.ToPosition);
    }
  }
  for (const TOutEdge* Out : Search.Costed) Out->Edge->PrepareCost(Node);
  for (const TOutEdge* Out : Search.Costed) Out->Edge->UpdateCost(Node);
  for (const TOutEdge* Out : Search.Costed) {
    TGraphEdge* Edge = Out->Edge;
    TGraphNode* To = Out->To;
    // Read at every edge: a loop of negative cost lowers the node itself.
    const double From = Search.Distances[Position], Cost = Edge->Cost.ToDouble();
    const double Current = Search.DistanceOf(To, Out->ToPosition);
    // The sum is taken in long double; the double sum is the same whenever
    // it is exact, as it is for whole minutes.
    const double Sum = From + Cost;
    const bool Exact = IsExactSum(From, Cost, Sum);
    if (Exact ? Sum < Current : From + static_cast<long double>(Cost) < Current) {
      To->PredEdge = Edge;
      Search.Lower(To, Out->ToPosition, Exact ? Real(Sum) : Real(From + static_cast<long double>(Cost)));
      To->Improved(Node, Edge->Cost);
    }
    if (To == Search.Target) Search.Bound = Search.DistanceOf(To, Out->ToPosition);
  }
}

void TMathGraph::FillPath(TGraphNode* Target, std::size_t NodeCount) {
  FPath->Clear();
  for (TGraphNode* Node = Target; Node->PredEdge != nullptr; Node = Node->PredEdge->FromNode) {
    // An acyclic chain visits each of the NodeCount nodes at most once.
    if (static_cast<std::size_t>(FPath->Count()) + 1 >= NodeCount) {
      FPath->Clear();
      throw ENegativeCycle("Edges of negative cost form a cycle of predecessors");
    }
    FPath->Add(Node->PredEdge);
  }
}

TComparison CompareIntegerObj(TObject* A, TObject* B) {
  return quillet::CompareReal(ObjectAs<TInteger>(A).Value.ToExtended(),
                              ObjectAs<TInteger>(B).Value.ToExtended());
}

TComparison CompareArray(TObject* A, TObject* B) {
  if (IsInstanceOf(A, ClassOf<TInteger>())) return CompareIntegerObj(A, B);
  const TArray& Left = ObjectAs<TArray>(A);
  const TArray& Right = ObjectAs<TArray>(B);
  if (Left.GetSize() != Right.GetSize()) return Left.GetSize() > Right.GetSize() ? cmpGreater : cmpLess;
  const std::int32_t Size = Left.GetSize();
  if (Size == 0) return cmpEqual;
  const TCompareFunc Compare = Left.GetCompareFunc();
  if (Compare == nullptr) quillet::RaiseCompareFuncNotRegistered();
  for (TArrayIndex P = 1; P <= Size; ++P) {
    const TComparison Result = Compare(Left.GetObj(P), Right.GetObj(P));
    if (Result != cmpEqual) return Result;
  }
  return cmpEqual;
}

void TMathGraph::BuildMatrix() {
  Matrix.reset();
  const std::int32_t Count = Nodes->GetSize();
  auto Rows = std::make_unique<TArray>(ClassOf<TArray>(), CompareArray, Count, 0);
  for (std::int32_t I = 1; I <= Count; ++I) {
    auto Row = std::make_unique<TArray>(ClassOf<TInteger>(), CompareIntegerObj, Count, 0);
    Rows->Insert(Row.get());
    (void)Row.release();  // Rows owns it
  }
  for (std::int32_t I = 1; I <= Count; ++I) {
    auto& Row = ObjectAs<TArray>(Rows->GetObj(I));
    for (std::int32_t J = 1; J <= Count; ++J) {
      auto Cell = std::make_unique<TInteger>(0);
      Row.Insert(Cell.get());
      (void)Cell.release();  // the row owns it
    }
  }
  for (int Index = 0; Index < Edges->Count(); ++Index) {
    const TGraphEdge& Edge = *Edges->GetEdge(Index);
    auto& Row = ObjectAs<TArray>(Rows->GetObj(Nodes->IndexOfNode(Edge.FromNode)));
    ObjectAs<TInteger>(Row.GetObj(Nodes->IndexOfNode(Edge.ToNode))).Value = Edge.GetCost();
  }
  Matrix = std::move(Rows);
}

void TMathGraph::EdgesFromMatrix() {
  ClearEdges();
  for (TArrayIndex I = 1; I <= Matrix->GetSize(); ++I) {
    const auto& Row = ObjectAs<TArray>(Matrix->GetObj(I));
    // The analyzer follows TTypedList::Add's branch that drops an object of
    // another class; an edge list is always handed a TGraphEdge.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    for (TArrayIndex J = 1; J <= Row.GetSize(); ++J) {
      const Real Cost = ObjectAs<TInteger>(Row.GetObj(J)).Value;
      if (Cost == Real()) continue;
      auto Edge = std::make_unique<TGraphEdge>(&ObjectAs<TGraphNode>(Nodes->GetNthObj(I)),
                                               &ObjectAs<TGraphNode>(Nodes->GetNthObj(J)));
      Edge->Cost = Cost;
      Edges->Add(Edge.get());
      (void)Edge.release();  // the edge list owns it
    }
  }
}

}  // namespace varnak
