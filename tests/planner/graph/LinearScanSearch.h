#pragma once
// The shortest-path search as first described: every node in an unsorted
// queue that is scanned in full for the nearest node, n passes for n nodes.
// Quadratic; kept as the reference that TMathGraph::ShortestPath must match
// label by label and hook call by hook call.

#include "planner/graph/ObjGraph.h"

namespace varnak {

// Searches Graph from Source to Target and leaves the path, from the target
// back, in Result (cleared first; it holds the graph's edges, not owned).
// Raises ENegativeCycle as ShortestPath does. REQUIRES: Source and Target
// are in Graph.Nodes.
void LinearScanShortestPath(TMathGraph& Graph, TGraphNode* Source, TGraphNode* Target, TEdgeList& Result);

}  // namespace varnak
