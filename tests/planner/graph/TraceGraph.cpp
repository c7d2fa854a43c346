/*
 * Builds graphs from a recipe whose nodes and timed edges write each hook call to a shared log, so
 * that tests can compare whole searches. A node's clock follows from its predecessor's clock plus
 * the edge cost, and a timed edge takes its cost from the clock of the node being expanded. Nodes
 * and edges belong to the graph, while the log stays with the caller.
 */
#include "tests/planner/graph/TraceGraph.h"

#include <cmath>
#include <cstdio>

namespace varnak {

QUILLET_DEFINE_CLASS(TTraceNode)
QUILLET_DEFINE_CLASS(TTimedEdge)

std::string RealText(Real Value) {
  // Hexadecimal digits show the value exactly, so two different values cannot print alike through
  // decimal rounding.
  char Text[64];
  std::snprintf(Text, sizeof Text, "%La", Value.ToExtended());
  return Text;
}

void TTraceNode::Improved(TGraphNode* FromNode, Real EdgeCost) {
  const auto* From = static_cast<TTraceNode*>(FromNode);
  Log->push_back("Improved " + std::to_string(Id) + " from " + std::to_string(From->Id) + " cost " +
                 RealText(EdgeCost));
  Clock = From->Clock + EdgeCost.ToExtended();
}

void TTimedEdge::UpdateCost(TGraphNode* ANode) {
  const auto* From = static_cast<TTraceNode*>(ANode);
  Log->push_back("UpdateCost " + std::to_string(Id) + " at " + std::to_string(From->Id));
  // Waits for the next multiple of Period: at clock 5 with period 6 the wait is 1. At clock 6 the
  // inner result is 0 and the difference 6, which the outer fmod turns into 0. Period must not be
  // 0.
  const long double Wait = std::fmod(Period - std::fmod(From->Clock, Period), Period);
  Cost = Real(Base + Wait);
}

std::vector<TTraceNode*> BuildTraceGraph(const TGraphRecipe& Recipe, TMathGraph& Graph, THookLog& Log) {
  std::vector<TTraceNode*> Nodes;
  for (int Id = 0; Id < Recipe.NodeCount; ++Id) {
    Nodes.push_back(new TTraceNode(Id, &Log));
    Graph.Nodes->InsertAtTail(Nodes.back());
  }
  for (std::size_t Id = 0; Id < Recipe.Edges.size(); ++Id) {
    const TEdgeSpec& Edge = Recipe.Edges[Id];
    TTraceNode* From = Nodes[static_cast<std::size_t>(Edge.From)];
    TTraceNode* To = Nodes[static_cast<std::size_t>(Edge.To)];
    // Ids are indexes into Recipe.Edges, and plain edges use one up too.
    if (Edge.Period > 0) {
      Graph.Edges->Add(new TTimedEdge(From, To, static_cast<int>(Id), Edge.Cost, Edge.Period, &Log));
    } else {
      auto* Plain = new TGraphEdge(From, To);
      Plain->Cost = Real(Edge.Cost);
      Graph.Edges->Add(Plain);
    }
  }
  return Nodes;
}

}  // namespace varnak
