#pragma once
// One vehicle of a journey found in the timetable model, as both of its
// searches (the earliest arrival and the journey planner) give it.

#include "planner/timetable/ModelNumber.h"

namespace varnak {

// Minutes count from midnight of the day asked (1440 and more on the days
// after), so a leg of any length keeps its days.
struct TJourneyLeg {
  TTownNumber From;
  TTownNumber To;
  TVehicleNumber Vehicle;
  int Departure;
  int Arrival;
};

}  // namespace varnak
