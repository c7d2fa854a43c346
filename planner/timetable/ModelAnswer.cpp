#include "planner/timetable/ModelAnswer.h"

#include <string>

namespace varnak {

TAnswer FastestAnswer(const TTimetableModel& Model, const std::vector<TModelLeg>& Legs, int Time) {
  if (Legs.empty()) return {};
  std::vector<TLeg> Timed;
  Timed.reserve(Legs.size());
  for (const TModelLeg& Leg : Legs)
    Timed.push_back({std::string(Model.VehicleText(Leg.Vehicle)), std::string(Model.TownName(Leg.From)),
                     std::string(Model.TownName(Leg.To)), Time + static_cast<int>(Leg.DepartureMinutes),
                     Time + static_cast<int>(Leg.Minutes)});
  return {{JourneyOf(std::move(Timed))}};
}

TAnswer JourneysAnswer(const TTimetableModel& Model, const std::vector<TJourney>& Journeys) {
  TAnswer Answer;
  for (const TJourney& Journey : Journeys) {
    TPlannedJourney& Planned = Answer.Journeys.emplace_back();
    Planned = {Journey.Departure, Journey.Arrival, Journey.Changes, {}};
    for (const TJourneyLeg& Leg : Journey.Legs)
      Planned.Legs.push_back({std::string(Model.VehicleText(Leg.Vehicle)), std::string(Model.TownName(Leg.From)),
                              std::string(Model.TownName(Leg.To)), Leg.Departure, Leg.Arrival});
  }
  return Answer;
}

}  // namespace varnak
