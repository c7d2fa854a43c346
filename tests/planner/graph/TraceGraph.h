#pragma once
// Test graphs whose nodes and edges write every hook call into a shared log,
// and a plain description from which identical copies of a graph are built.
//
// A trace node carries a clock, as the timetable's towns do: Improved sets
// it to the predecessor's clock plus the edge cost. A timed edge, like a
// route edge, sets its cost in UpdateCost from the expanded node's clock:
// its base cost plus the wait until the clock is next a multiple of its
// period.

#include <string>
#include <vector>

#include "planner/graph/ObjGraph.h"

namespace varnak {

using THookLog = std::vector<std::string>;

// Exact text of a Real, for logs and messages.
std::string RealText(Real Value);

class TTraceNode : public TGraphNode {
  QUILLET_CLASS(TTraceNode, TGraphNode)

public:
  // ALog must outlive the node.
  TTraceNode(int AId, THookLog* ALog) : Id(AId), Log(ALog) {}

  void Improved(TGraphNode* FromNode, Real EdgeCost) override;

  const int Id;
  long double Clock = 0;

private:
  THookLog* Log;
};

class TTimedEdge : public TGraphEdge {
  QUILLET_CLASS(TTimedEdge, TGraphEdge)

public:
  // ALog must outlive the edge. REQUIRES: APeriod > 0.
  TTimedEdge(TTraceNode* AFromNode, TTraceNode* AToNode, int AId, long double ABase, long double APeriod,
             THookLog* ALog)
      : TGraphEdge(AFromNode, AToNode), Id(AId), Base(ABase), Period(APeriod), Log(ALog) {}

  void UpdateCost(TGraphNode* ANode) override;

  const int Id;
  const long double Base;
  const long double Period;

private:
  THookLog* Log;
};

struct TEdgeSpec {
  int From;
  int To;
  long double Cost;    // the stored cost, or the base cost of a timed edge
  long double Period;  // 0: a plain TGraphEdge
};

struct TGraphRecipe {
  int NodeCount = 0;
  std::vector<TEdgeSpec> Edges;
};

// Fills the empty Graph with NodeCount trace nodes (ids from 0, in Nodes
// order) and the edges of Recipe in order (ids from 0, in Edges order).
// Returns the nodes; Log must outlive the graph.
std::vector<TTraceNode*> BuildTraceGraph(const TGraphRecipe& Recipe, TMathGraph& Graph, THookLog& Log);

}  // namespace varnak
