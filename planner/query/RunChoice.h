#pragma once
// The run that a traveller at a route edge's start town takes along it, as
// every timetable lookup hands it to the search, and the minutes it costs.

#include <cstdint>

#include "planner/query/Clock.h"

namespace varnak {

struct TRunChoice {
  // False when no run serves the edge on the day or on the next: the edge
  // cannot be travelled then.
  bool Found = false;
  // The run leaves on the day after the clock time it was chosen for.
  bool NextDay = false;
  // Minutes since midnight at the edge's start and end town.
  int Departure = 0;
  int Arrival = 0;
  // The lookup's number for the run, which names its vehicle
  // (TTimetableLookup::RunVehicle). The search reads the vehicle only for a
  // run that improves a town, so a lookup need not touch it to choose.
  std::uint32_t Run = 0;
};

// Minutes of a run from its departure to its arrival (clock minutes),
// which passes midnight when the arrival is earlier.
inline int TravelMinutes(int Departure, int Arrival) {
  return Arrival - Departure + (Arrival < Departure ? MinutesPerDay : 0);
}

namespace detail {
[[noreturn]] void RaiseNoArrival();
}  // namespace detail

// Minutes from clock time Time (minutes since midnight) to the arrival of
// Run: the wait until its departure (that day, or the next day) plus its
// travel time, which passes midnight when the arrival is earlier than the
// departure. REQUIRES: Run.Found (raises quillet::EConvertError).
inline int MinutesToArrival(int Time, const TRunChoice& Run) {
  if (!Run.Found) detail::RaiseNoArrival();
  const int Wait = Run.Departure - Time + (Run.NextDay ? MinutesPerDay : 0);
  return Wait + TravelMinutes(Run.Departure, Run.Arrival);
}

}  // namespace varnak
