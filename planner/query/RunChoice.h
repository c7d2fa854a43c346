#pragma once
// The run that a traveller at a route edge's start town takes along it, as
// every timetable lookup hands it to the search, and the minutes it costs.

#include <cstdint>

#include "planner/query/Clock.h"

namespace varnak {

// The most midnights a traveller waits for a run: a week, so that a run of
// one weekday is found from any day.
inline constexpr int DaysWaited = 7;

struct TRunChoice {
  // False when no run serves the edge on the day or within the week after:
  // the edge cannot be travelled then.
  bool Found = false;
  // Midnights between the clock time the run was chosen for and its
  // departure: 0 the same day, 1 the next day, up to DaysWaited.
  int DaysLater = 0;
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
// Run: the wait until its departure (that day, or DaysLater days on) plus its
// travel time, which passes midnight when the arrival is earlier than the
// departure. REQUIRES: Run.Found (raises quillet::EConvertError).
inline int MinutesToArrival(int Time, const TRunChoice& Run) {
  if (!Run.Found) detail::RaiseNoArrival();
  const int Wait = Run.Departure - Time + Run.DaysLater * MinutesPerDay;
  return Wait + TravelMinutes(Run.Departure, Run.Arrival);
}

}  // namespace varnak
