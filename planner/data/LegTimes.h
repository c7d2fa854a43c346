#pragma once
// When each leg of a connection departs and arrives, on a clock that does
// not turn over at midnight: minutes from the midnight that begins the
// question's day, so that 1450 is 00.10 of the next day. The legs' own texts
// (Departure, ToNode's Time) give only the clock time; these minutes add the
// day, which a journey through the night or a wait for the next day's run
// needs.

#include <vector>

#include "planner/graph/ObjGraph.h"

namespace varnak {

struct TLegTimes {
  int Departure = 0;
  int Arrival = 0;
  bool operator==(const TLegTimes&) const = default;
};

// The times of Legs, in their order, for a question asked at QuestionMinutes
// (0 to 1439). REQUIRES: Legs are those that GetConnectionList returned
// from the last search of its graph, whose nodes still hold that search's
// Distance and PredEdge (raises quillet::EConvertError when a leg's path
// cannot be followed back to its first town).
std::vector<TLegTimes> LegTimes(const TEdgeList& Legs, int QuestionMinutes);

// The day of Minutes on that clock: 0 for the question's day, 1 for the
// next, and so on.
inline int DayOffset(int Minutes) { return Minutes / 1440; }

}  // namespace varnak
