#include "planner/query/Answer.h"

#include <algorithm>

#include "planner/query/RunChoice.h"

namespace varnak {

TPlannedJourney JourneyOf(std::vector<TLeg> Legs) {
  const auto Rides = std::count_if(Legs.begin(), Legs.end(), [](const TLeg& Leg) { return !Leg.Walk; });
  TPlannedJourney Journey{Legs.front().Departure, Legs.back().Arrival, static_cast<int>(std::max<long>(Rides - 1, 0)),
                          std::move(Legs)};
  return Journey;
}

TLeg TimedLeg(std::string Vehicle, std::string From, std::string To, int QuestionTime, int MinutesToArrival,
              int DepartureClock, int ArrivalClock) {
  const int Arrival = QuestionTime + MinutesToArrival;
  return {std::move(Vehicle), std::move(From), std::move(To), Arrival - TravelMinutes(DepartureClock, ArrivalClock),
          Arrival};
}

}  // namespace varnak
