/*
 * Resets the labels of all nodes, takes the nearest node from the queue in each pass, relaxes its
 * edges, and at the end follows PredEdge back from the target. The labels live in the graph's own
 * nodes, so a search overwrites those of the one before.
 */
#include "tests/planner/graph/LinearScanSearch.h"

namespace varnak {

namespace {

TGraphNode* ExtractNearest(quillet::TUnorderedList& Queue) {
  if (!Queue.GotoFirst()) return nullptr;
  auto* Candidate = static_cast<TGraphNode*>(Queue.GetCurrentObj());
  while (Queue.GotoNext()) {
    auto* Node = static_cast<TGraphNode*>(Queue.GetCurrentObj());
    // The strict comparison lets the earlier node in the queue win a tie.
    if (Node->Distance < Candidate->Distance) Candidate = Node;
  }
  Queue.Delete(Candidate, 1);
  return Candidate;
}

void Relax(TGraphNode* Node, TGraphNode* Target, Real& Bound) {
  // A loop of its own, so that all costs are updated before the first Improved call.
  for (int Index = 0; Index < Node->Edges->Count(); ++Index) Node->Edges->GetEdge(Index)->UpdateCost(Node);
  for (int Index = 0; Index < Node->Edges->Count(); ++Index) {
    TGraphEdge* Edge = Node->Edges->GetEdge(Index);
    TGraphNode* To = Edge->ToNode;
    const long double Sum = Node->Distance.ToExtended() + Edge->Cost.ToExtended();
    // Compares the unrounded sum; rounding to Real happens only when it is stored.
    if (Sum < To->Distance.ToExtended()) {
      To->PredEdge = Edge;
      To->Distance = Real(Sum);
      To->Improved(Node, Edge->Cost);
    }
    if (To == Target) Bound = Target->Distance;
  }
}

}  // namespace

void LinearScanShortestPath(TMathGraph& Graph, TGraphNode* Source, TGraphNode* Target, TEdgeList& Result) {
  Graph.AttachEdges();
  Real Bound = UnreachedDistance;
  quillet::TUnorderedList Queue(quillet::ClassOf<TGraphNode>(), &CompareNodes);
  Queue.SetOwnership(false);
  for (bool More = Graph.Nodes->GotoFirst(); More; More = Graph.Nodes->GotoNext()) {
    auto* Node = static_cast<TGraphNode*>(Graph.Nodes->GetCurrentObj());
    Node->Distance = UnreachedDistance;
    Node->PredEdge = nullptr;
    Queue.InsertAtTail(Node);
  }
  Source->Distance = Real();
  const std::int32_t NodeCount = Queue.GetSize();
  for (std::int32_t Pass = 0; Pass < NodeCount; ++Pass) {
    TGraphNode* Node = ExtractNearest(Queue);
    // Bound starts at UnreachedDistance, so unreached nodes are taken out but not relaxed, like
    // those no nearer than the target.
    if (Node->Distance < Bound) Relax(Node, Target, Bound);
  }
  Result.Clear();
  for (TGraphNode* Node = Target; Node->PredEdge != nullptr; Node = Node->PredEdge->FromNode) {
    // A path without a cycle has at most NodeCount - 1 edges: with 3 nodes, a third edge raises
    // the error.
    if (Result.Count() + 1 >= NodeCount) {
      Result.Clear();
      throw ENegativeCycle("Edges of negative cost form a cycle of predecessors");
    }
    Result.Add(Node->PredEdge);
  }
}

}  // namespace varnak
