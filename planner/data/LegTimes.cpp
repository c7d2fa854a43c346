#include "planner/data/LegTimes.h"

#include <cmath>

#include "planner/graph/uSearchRoutine.h"
#include "platform/Exception.h"

namespace varnak {
namespace {

int WholeMinutes(Real Minutes) { return static_cast<int>(std::lround(Minutes.ToExtended())); }

// The first edge of the stretch that the search took from From to To, found
// back along the predecessor edges from To.
const TRouteEdge& FirstEdge(const TGraphNode* From, const TGraphNode* To) {
  const TGraphEdge* Edge = To->PredEdge;
  while (Edge != nullptr && Edge->FromNode != From) Edge = Edge->FromNode->PredEdge;
  if (Edge == nullptr) throw quillet::EConvertError("The legs do not belong to the last search");
  return static_cast<const TRouteEdge&>(*Edge);
}

}  // namespace

std::vector<TLegTimes> LegTimes(const TEdgeList& Legs, int QuestionMinutes) {
  std::vector<TLegTimes> Times;
  Times.reserve(static_cast<std::size_t>(Legs.Count()));
  for (int Index = 0; Index < Legs.Count(); ++Index) {
    const auto& Leg = static_cast<const TRouteEdge&>(*Legs.GetEdge(Index));
    const TRouteEdge& First = FirstEdge(Leg.FromNode, Leg.ToNode);
    // The first edge's cost is the wait at the leg's first town and the
    // ride to the next one; the ride is what the run's two clock times
    // give.
    const int Ride = TravelMinutes(ClockMinutes(First.Departure),
                                   static_cast<const TTownNode*>(First.ToNode)->TimeMinutes());
    const int Wait = WholeMinutes(First.Cost) - Ride;
    Times.push_back({QuestionMinutes + WholeMinutes(Leg.FromNode->Distance) + Wait,
                     QuestionMinutes + WholeMinutes(Leg.ToNode->Distance)});
  }
  return Times;
}

}  // namespace varnak
