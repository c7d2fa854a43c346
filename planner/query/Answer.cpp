/*
 * Sums up a list of legs as one journey.
 */
#include "planner/query/Answer.h"

#include <algorithm>

namespace varnak {

TPlannedJourney JourneyOf(std::vector<TLeg> Legs) {
  const auto Rides = std::count_if(Legs.begin(), Legs.end(), [](const TLeg& Leg) { return !Leg.Walk; });
  // Braces evaluate from left to right, so both ends are read before Legs is moved. Walks alone
  // give 0 changes, not -1.
  TPlannedJourney Journey{Legs.front().Departure, Legs.back().Arrival, static_cast<int>(std::max<long>(Rides - 1, 0)),
                          std::move(Legs)};
  return Journey;
}

}  // namespace varnak
