/*
 * Copies each leg's texts out of the model through AnswerLeg; FastestAnswer leaves the journey's
 * totals to JourneyOf, while JourneysAnswer takes them from the search.
 */
#include "planner/timetable/ModelAnswer.h"

#include <string>

namespace varnak {

namespace {

TLeg AnswerLeg(const TTimetableModel& Model, const TJourneyLeg& Leg) {
  return {std::string(Model.VehicleText(Leg.Vehicle)), std::string(Model.TownName(Leg.From)),
          std::string(Model.TownName(Leg.To)), Leg.Departure, Leg.Arrival};
}

}  // namespace

TAnswer FastestAnswer(const TTimetableModel& Model, const std::vector<TJourneyLeg>& Legs) {
  // Without this, JourneyOf would be handed an empty list and the answer would hold one journey
  // instead of none.
  if (Legs.empty()) return {};
  std::vector<TLeg> Answered;
  Answered.reserve(Legs.size());
  for (const TJourneyLeg& Leg : Legs) Answered.push_back(AnswerLeg(Model, Leg));
  return {{JourneyOf(std::move(Answered))}};
}

TAnswer JourneysAnswer(const TTimetableModel& Model, const std::vector<TJourney>& Journeys) {
  TAnswer Answer;
  for (const TJourney& Journey : Journeys) {
    // The reference stays valid below, since Answer.Journeys grows again only on the next pass.
    TPlannedJourney& Planned = Answer.Journeys.emplace_back();
    // Must precede the loop, as it replaces Legs with an empty list.
    Planned = {Journey.Departure, Journey.Arrival, Journey.Changes, {}};
    for (const TJourneyLeg& Leg : Journey.Legs) Planned.Legs.push_back(AnswerLeg(Model, Leg));
  }
  return Answer;
}

}  // namespace varnak
