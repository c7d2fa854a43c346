/*
 * Holds a directed graph in lists, finds cheapest paths by expanding nodes in order of distance,
 * and converts the edges to and from a cost matrix. The graph's edge list is the master copy; the
 * outgoing lists of the nodes are derived from it at the start of each search. A search numbers
 * the nodes, resets their labels, lets Expand lower them through a queue, and finally follows
 * PredEdge back from the target. The numbers kept in the nodes link them to the search's vectors,
 * so NumberNodes has to run before IsNumbered means anything.
 */
#include "planner/graph/ObjGraph.h"

#include <algorithm>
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

void TGraphEdge::UpdateCost(TGraphNode*) {}

void TTypedList::Add(TObject* Item) {
  if (quillet::IsInstanceOf(Item, ItemClass)) TList::Add(Item);
}

TEdgeList::TEdgeList() : TTypedList(ClassOf<TGraphEdge>()) {}

// Gives no order: for two different nodes both (A, B) and (B, A) yield cmpGreater, so it serves a
// search by identity but not a sort.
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

// ClearEdges walks the nodes, so it runs here, while the member lists still exist.
TMathGraph::~TMathGraph() { ClearEdges(); }

void TMathGraph::Clear() {
  ClearEdges();
  Nodes->Clear();
}

void TMathGraph::ClearEdges() {
  std::vector<TGraphEdge*> Owned;
  Owned.reserve(static_cast<std::size_t>(Edges->Count()));
  for (int Index = 0; Index < Edges->Count(); ++Index) Owned.push_back(Edges->GetEdge(Index));
  // Sorting brings equal pointers together for unique: a list of e1, e2, e1 becomes e1, e2, and
  // each edge is deleted once.
  std::sort(Owned.begin(), Owned.end());
  Owned.erase(std::unique(Owned.begin(), Owned.end()), Owned.end());
  FPath->Clear();
  Edges->Clear();
  for (TGraphNode* Node : NumberNodes()) {
    Node->Edges->Clear();
    Node->PredEdge = nullptr;
  }
  // Deleted last, when the lists and the nodes' PredEdge no longer refer to them.
  for (TGraphEdge* Edge : Owned) delete Edge;
}

void TMathGraph::AttachEdges() {
  for (TGraphNode* Node : NumberNodes()) Node->Edges->Clear();
  // Edges holds only edges (its Add takes nothing else): the class test of
  // the node's list would pass for every one.
  for (int Index = 0; Index < Edges->Count(); ++Index) {
    TGraphEdge* Edge = Edges->GetEdge(Index);
    Edge->FromNode->Edges->TList::Add(Edge);
  }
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
  // The number alone proves nothing, since a node keeps it after leaving the list or may have got
  // it from another graph. Only finding the same node at that position does; -1 is rejected before
  // the vector is read.
  return Node->FSearchPosition >= 0 && Position < Order.size() && Order[Position] == Node;
}

// The unexpanded reached nodes, least (Distance, position in Nodes) first.
// A node whose Distance drops is pushed again; its older entries, and every
// entry of an expanded node, are stale and skipped (lazy deletion). Nodes
// at UnreachedDistance are never queued: the bound never exceeds it, so
// they would never be expanded.
struct TMathGraph::TSearch {
  // With std::greater the priority queue yields its least entry first: (5, 2), (5, 0) and (3, 7)
  // come out as (3, 7), (5, 0), (5, 2).
  struct TEntry {
    long double Distance;  // holds every Real exactly
    std::int32_t Position;
    bool operator>(const TEntry& Other) const noexcept {
      return Distance != Other.Distance ? Distance > Other.Distance : Position > Other.Position;
    }
  };

  void Push(const TGraphNode* Node) { Queue.push({Node->Distance.ToExtended(), Node->FSearchPosition}); }

  std::vector<TGraphNode*> Order;
  std::vector<bool> Expanded;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> Queue;
  TGraphNode* Target;
  Real Bound = UnreachedDistance;
};

TEdgeList& TMathGraph::ShortestPath(TGraphNode* Source, TGraphNode* Target) {
  // Filled by position, so the order of TSearch's fields matters; Bound keeps its default.
  TSearch Search{NumberNodes(), {}, {}, Target};
  if (Search.Order.empty()) {
    FPath->Clear();
    return *FPath;
  }
  // The null tests come first because IsNumbered dereferences the node.
  if (Source == nullptr || Target == nullptr || !IsNumbered(Search.Order, Source) ||
      !IsNumbered(Search.Order, Target))
    throw quillet::ENodeNotFound("Node is not in the graph");
  AttachEdges();
  for (TGraphNode* Node : Search.Order) {
    // This label is also a limit: Expand accepts only a smaller sum, so a chain that costs 100000
    // or more leaves its node unreached.
    Node->Distance = UnreachedDistance;
    Node->PredEdge = nullptr;
  }
  Search.Expanded.assign(Search.Order.size(), false);
  Source->Distance = Real();
  Search.Push(Source);
  while (!Search.Queue.empty()) {
    const TSearch::TEntry Least = Search.Queue.top();
    Search.Queue.pop();
    TGraphNode* Node = Search.Order[static_cast<std::size_t>(Least.Position)];
    // A node queued at 9 and again at 6 is expanded from the entry with 6; the one with 9 surfaces
    // later and is dropped here.
    if (Search.Expanded[static_cast<std::size_t>(Least.Position)] || Least.Distance != Node->Distance.ToExtended())
      continue;
    // Every node left has at least this distance: none can be expanded.
    if (!(Node->Distance < Search.Bound)) break;
    Expand(Search, Node);
  }
  FillPath(Target, Search.Order.size());
  return *FPath;
}

void TMathGraph::Expand(TSearch& Search, TGraphNode* Node) {
  // Marked before its edges are relaxed, so that a loop of negative cost cannot queue the node
  // again.
  Search.Expanded[static_cast<std::size_t>(Node->FSearchPosition)] = true;
  const TEdgeList& Out = *Node->Edges;
  // A pass of its own: relaxing a loop may call Improved on Node itself, which must not happen
  // between two cost updates.
  for (int Index = 0; Index < Out.Count(); ++Index) Out.GetEdge(Index)->UpdateCost(Node);
  for (int Index = 0; Index < Out.Count(); ++Index) {
    TGraphEdge* Edge = Out.GetEdge(Index);
    TGraphNode* To = Edge->ToNode;
    // Read at every edge: a loop of negative cost lowers the node itself.
    const long double Sum = Node->Distance.ToExtended() + Edge->Cost.ToExtended();
    // With Node at 20 and a cost of 15, the sum 35 replaces a label of 40; a second edge that also
    // gives 35 changes nothing.
    if (Sum < To->Distance.ToExtended()) {
      To->PredEdge = Edge;
      To->Distance = Real(Sum);
      To->Improved(Node, Edge->Cost);
      // IsNumbered guards the index into Expanded. An expanded node may still get a lower label
      // through a negative cost, but it is not expanded a second time.
      if (IsNumbered(Search.Order, To) && !Search.Expanded[static_cast<std::size_t>(To->FSearchPosition)])
        Search.Push(To);
    }
    // Once the target stands at 50, nodes at 50 or more are no longer expanded.
    if (To == Search.Target) Search.Bound = To->Distance;
  }
}

// Follows PredEdge until a node has none. With 4 nodes three edges are accepted; at a fourth,
// Count is 3 and 3 + 1 >= 4 raises.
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

// Comparing two matrices made by BuildMatrix recurses: the outer array carries this same function
// for its rows, and each row carries CompareIntegerObj for its cells.
TComparison CompareArray(TObject* A, TObject* B) {
  if (IsInstanceOf(A, ClassOf<TInteger>())) return CompareIntegerObj(A, B);
  const TArray& Left = ObjectAs<TArray>(A);
  const TArray& Right = ObjectAs<TArray>(B);
  if (Left.GetSize() != Right.GetSize()) return Left.GetSize() > Right.GetSize() ? cmpGreater : cmpLess;
  const std::int32_t Size = Left.GetSize();
  // Tested before the compare function is needed, so two empty arrays are equal even without one.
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
    // Released only after Insert has returned: if Insert raises, the unique_ptr still frees the
    // row.
    Rows->Insert(Row.get());
    (void)Row.release();  // Rows owns it
  }
  for (std::int32_t I = 1; I <= Count; ++I) {
    auto& Row = ObjectAs<TArray>(Rows->GetObj(I));
    for (std::int32_t J = 1; J <= Count; ++J) {
      // Every cell gets an object first, so that the edge loop below only has to assign values.
      auto Cell = std::make_unique<TInteger>(0);
      Row.Insert(Cell.get());
      (void)Cell.release();  // the row owns it
    }
  }
  for (int Index = 0; Index < Edges->Count(); ++Index) {
    const TGraphEdge& Edge = *Edges->GetEdge(Index);
    // IndexOfNode and GetObj both count from 1. Each lookup walks the node list, so this loop
    // takes time in proportion to edges times nodes.
    auto& Row = ObjectAs<TArray>(Rows->GetObj(Nodes->IndexOfNode(Edge.FromNode)));
    ObjectAs<TInteger>(Row.GetObj(Nodes->IndexOfNode(Edge.ToNode))).Value = Edge.GetCost();
  }
  // Stored only when complete: an exception above frees the partial rows and leaves Matrix null.
  Matrix = std::move(Rows);
}

// Needs a matrix to be present. For two nodes, the rows (0, 7) and (0, 0) give a single edge of
// cost 7 from the first node to the second.
void TMathGraph::EdgesFromMatrix() {
  ClearEdges();
  for (TArrayIndex I = 1; I <= Matrix->GetSize(); ++I) {
    const auto& Row = ObjectAs<TArray>(Matrix->GetObj(I));
    // The analyzer follows TTypedList::Add's branch that drops an object of
    // another class; an edge list is always handed a TGraphEdge.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    for (TArrayIndex J = 1; J <= Row.GetSize(); ++J) {
      const Real Cost = ObjectAs<TInteger>(Row.GetObj(J)).Value;
      // Zero stands for no edge, so an edge of cost 0 does not come back from a matrix.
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
