#pragma once
// The searches' results on a timetable model as answers (planner/query/
// Answer.h): towns and vehicles by their texts, times from the midnight
// that begins the day asked.

#include <vector>

#include "planner/query/Answer.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/timetable/JourneySearch.h"

namespace varnak {

// The connection of Legs, found by TEarliestArrival::Search on Model; no
// journey for no legs.
TAnswer FastestAnswer(const TTimetableModel& Model, const std::vector<TJourneyLeg>& Legs);
// The journeys found by TJourneySearch::Search on Model, in their order.
TAnswer JourneysAnswer(const TTimetableModel& Model, const std::vector<TJourney>& Journeys);

}  // namespace varnak
