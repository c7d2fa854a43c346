#pragma once
// The answer to a question (Question.h), in one form for every search: the
// fastest connection, the journey planner's first journey and its whole set.
//
// A leg is a stretch on one vehicle; its times are minutes from the
// midnight that begins the day asked (1440 and more on the days after), so
// an answer through the night or into the next day keeps its days. A
// journey is its legs, from its first departure to its last arrival, with
// the number of changes. The front ends only print answers (AnswerText.h,
// and their own pages and rows).

#include <string>
#include <vector>

namespace varnak {

struct TLeg {
  // The vehicle text of the run (empty for a run the timetable names none).
  std::string Vehicle;
  // The towns as the timetables store them (ShownTownName for people).
  std::string From, To;
  int Departure = 0, Arrival = 0;
  // A walk between two towns rather than a ride: no vehicle to change from.
  bool Walk = false;
  bool operator==(const TLeg&) const = default;
};

struct TPlannedJourney {
  int Departure = 0, Arrival = 0;
  // Vehicles boarded, less one.
  int Changes = 0;
  std::vector<TLeg> Legs;
  // Minutes from the departure to the arrival, days counted.
  int Minutes() const noexcept { return Arrival - Departure; }
  bool operator==(const TPlannedJourney&) const = default;
};

// The journeys found, best first; none when there is no connection (or the
// question's towns are the same).
struct TAnswer {
  std::vector<TPlannedJourney> Journeys;
  bool Found() const noexcept { return !Journeys.empty(); }
  // The best journey; an empty one (no legs) without one.
  TPlannedJourney Best() const { return Found() ? Journeys.front() : TPlannedJourney{}; }
};

// The journey of Legs (in its order): their first departure and last
// arrival, a change between each two rides. REQUIRES: Legs not empty.
TPlannedJourney JourneyOf(std::vector<TLeg> Legs);

}  // namespace varnak
