/*
 * Adds the minutes to arrival to the question's time, then steps back by the ride to get the
 * departure.
 */
#include "planner/data/LegTimes.h"

#include "planner/graph/uSearchRoutine.h"

namespace varnak {

TLegTimes LegTimesOf(int QuestionMinutes, int MinutesToArrival, int DepartureClock, int ArrivalClock) {
  const int Arrival = QuestionMinutes + MinutesToArrival;
  return {Arrival - TravelMinutes(DepartureClock, ArrivalClock), Arrival};
}

}  // namespace varnak
