#pragma once
// Journeys people would take: from a town at a clock time on a weekday to
// another town, the set of journeys that are best by arrival and number of
// changes. First the earliest arrival, with the fewest changes that reach
// it; then each journey with fewer changes that arrives later; no journey
// with more than MaxChanges changes.
//
// The rules (they are those of the connection query, TTimetableModel's
// NextDeparture, where they overlap):
//  - a run starts on the weekdays of its DAYS (any day, whatever its DAYS,
//    when no weekday is asked: RunTaken) and keeps its times past
//    midnight; it serves the towns whose time is not blank, so a traveller
//    rides past the towns it skips;
//  - at a town reached at a minute, a traveller boards a run that leaves
//    at or after that minute plus the change time (none at the first town),
//    that day or the next day (the next day's runs after the last one);
//  - staying on a run is no change, and neither is staying on a vehicle
//    whose run goes on as a run of another route (see JourneyTimetable.h);
//  - changes: the runs boarded, less one.
//
// Among journeys equal in arrival and changes: the one that leaves the
// first town latest; then, town by town, the one whose next vehicle leaves
// latest (so the longest time for each change).
//
// The search: round n finds, per town, the earliest arrival with at most n
// vehicles, boarding in each group of trips (JourneyTimetable.h) the first
// trip a traveller can catch at the towns improved in the round before
// (a round-based public-transit search). Then, for each journey of the set,
// the same search backwards from its arrival finds the latest departure,
// kept within the towns and times the forward search showed reachable.
//
// Trips of a group may leave some of its stops out. A scan of a group then
// keeps the rides it has boarded (a trip caught at a stop); at a stop its
// trip does not serve, a ride gives the first later trip that serves both
// its stop and this one and that the traveller could still have caught. A
// ride whose trip serves every stop from here on outdoes the rides that
// board it or a later trip; in a group whose trips serve every stop the
// scan so keeps a single ride.
//
// Threads: a TJourneySearch is the scratch state of one search at a time;
// the layout is only read, so any number of threads can search one layout
// at once, each with its own TJourneySearch.

#include <cstdint>
#include <utility>
#include <vector>

#include "planner/query/Question.h"
#include "planner/timetable/JourneyTimetable.h"

namespace varnak {

// One vehicle of a journey. Minutes count from midnight of the day asked
// (1440 and more on the days after).
struct TJourneyLeg {
  TTownNumber From;
  TTownNumber To;
  TVehicleNumber Vehicle;
  int Departure;
  int Arrival;
};

struct TJourney {
  int Departure;
  int Arrival;
  int Changes;
  std::vector<TJourneyLeg> Legs;
};

class TJourneySearch {
public:
  // The set for the question, earliest arrival first; empty when To cannot
  // be reached or is From. It stays valid until the next Search on this
  // object; Timetable need not outlive the call.
  // REQUIRES: From, To below the model's TownCount (raises
  // quillet::EInvalidIndex); 0 <= Time < 1440, Day a weekday letter or a
  // blank, 0 <= ChangeTime <= MaxChangeTime, NoChangeBound <= MaxChanges <=
  // MaxChangesBound (raises quillet::EConvertError).
  const std::vector<TJourney>& Search(const TJourneyTimetable& Timetable, TTownNumber From, TTownNumber To,
                                      int Time, char Day, const TJourneyOptions& Options = {});

private:
  // A trip of a group started on Day (days after the day asked, may be
  // below 0).
  struct TTripOn {
    int Day;
    std::uint32_t Trip;
    bool operator<(const TTripOn& Other) const noexcept {
      return Day != Other.Day ? Day < Other.Day : Trip < Other.Trip;
    }
  };
  struct TParent {
    std::uint32_t Group;
    TTripOn Trip;
    std::uint32_t Board, Alight;
  };
  // A trip caught at Stop (boarded, forward; left, backward) in a scan of a
  // group. Forward, Window is the end of the catch window at Stop; backward,
  // the minute the traveller leaves Stop again.
  struct TRide {
    TTripOn Trip;
    std::uint32_t Stop;
    int Window;
  };
  // What a scan's rides give at a stop: the trip, caught at Stop, that
  // reaches it first (forward) or leaves it last (backward), at Minute.
  struct TReach {
    TTripOn Trip;
    std::uint32_t Stop;
    int Minute;
  };
  static constexpr int Unreached = 1 << 29;
  static constexpr std::uint32_t NotQueued = ~std::uint32_t{0};

  TDays DaysOn(int Start) const noexcept {
    return FDayIndex < 0 ? EveryDay : static_cast<TDays>(1u << (((FDayIndex + Start) % 7 + 7) % 7));
  }
  // When a traveller who reached Town at Arrivals[Town] can leave it by
  // another vehicle (at once at the first town).
  int ReadyAt(const int* Arrivals, TTownNumber Town) const noexcept {
    return Town == FFrom ? FTime : Arrivals[Town] + FChange;
  }
  // Whether being at Town at Minute cannot lead to an arrival before Best:
  // not even the least rides from there would.
  bool Hopeless(int Minute, TTownNumber Town, int Best) const noexcept {
    return Minute + FToDestination[Town] >= Best;
  }
  // The minute at Stop of Trip (a placeholder where it does not serve it,
  // see TJourneyTimetable::Serves).
  int MinuteAt(const TJourneyTimetable::TGroup& Group, TTripOn Trip, std::uint32_t Stop) const noexcept {
    return Trip.Day * MinutesPerDay + FTimetable->Time(Group, Trip.Trip, Stop);
  }
  // The trip after (before) Trip in the group's order: after a day's last
  // comes the next day's first.
  static TTripOn NextTrip(const TJourneyTimetable::TGroup& Group, TTripOn Trip) noexcept {
    return Trip.Trip + 1 < Group.TripCount ? TTripOn{Trip.Day, Trip.Trip + 1} : TTripOn{Trip.Day + 1, 0};
  }
  static TTripOn PreviousTrip(const TJourneyTimetable::TGroup& Group, TTripOn Trip) noexcept {
    return Trip.Trip > 0 ? TTripOn{Trip.Day, Trip.Trip - 1} : TTripOn{Trip.Day - 1, Group.TripCount - 1};
  }
  // The first trip that serves Stop and leaves it at or after Ready, before
  // the end of the next day (Latest: the last that serves Stop and reaches
  // it by Latest, leaving no sooner than the time asked); false for none.
  bool Earliest(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop, int Ready, TTripOn& Found) const;
  bool Latest(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop, int Latest, TTripOn& Found) const;
  // Whether a trip before Trip leaves Stop at or after Ready; when not,
  // Trip is the first a traveller ready then can catch.
  bool EarlierLeavesBy(const TJourneyTimetable::TGroup& Group, TTripOn Trip, std::uint32_t Stop,
                       int Ready) const noexcept;
  // Whether Trip serves both stops and runs on the day it is started.
  bool RidesBetween(const TJourneyTimetable::TGroup& Group, TTripOn Trip, std::uint32_t One,
                    std::uint32_t Other) const noexcept;
  // The trip that a forward (backward) ride gives at Stop: its own when it
  // serves Stop, else the first later trip that serves both stops, runs
  // that day and still leaves the ride's stop within its catch window
  // (backward: the last earlier one that reaches the ride's stop no sooner
  // than the time asked and in time to catch the vehicle left by there);
  // false for none.
  bool RideOn(const TJourneyTimetable::TGroup& Group, const TRide& Ride, std::uint32_t Stop,
              TTripOn& Found) const;
  bool RideBack(const TJourneyTimetable::TGroup& Group, const TRide& Ride, std::uint32_t Stop,
                TTripOn& Found) const;
  // The best of what the scan's rides give at Stop: the earliest arrival
  // (forward) or the latest departure (backward); Minute is Unreached
  // (-Unreached) for none.
  TReach ReachForward(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop) const;
  TReach ReachBackward(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop) const;
  // Adds Ride to the scan's rides at Stop, unless a ride whose trip serves
  // every stop on from Stop (forward; up to Stop, backward) already rides
  // its trip or one that is no worse; when Ride's trip serves them all, the
  // rides it is no worse than go.
  void AddRide(const TJourneyTimetable::TGroup& Group, const TRide& Ride, bool Forwards);
  // The rounds forward; the number of the last.
  int Forward(int MaxRounds);
  void ScanForward(std::uint32_t Group, std::uint32_t First, int Round);
  // The latest departure for arriving by Arrival with at most Rounds
  // vehicles; false when none was found.
  bool Backward(int Arrival, int Rounds, std::vector<TJourneyLeg>& Legs);
  void ScanBackward(std::uint32_t Group, std::uint32_t Last, int Round, int Rounds);
  // FToDestination: the least minutes of riding from each town to FTo.
  void BoundRides();
  void Mark(TTownNumber Town);
  // Queues every group through the marked towns, from the first (forward)
  // or last (backward) of their marked stops; the marked towns become the
  // towns where the round boards (alights, backward), and the marks clear.
  void QueueMarked(bool Forwards);
  // Unmarks the towns marked in round Round - 1 from which even the least
  // rides cannot beat the best arrival found.
  void DropHopeless(int Round);
  void ClearMarks();
  std::vector<TJourneyLeg> ForwardLegs(int Round) const;
  bool Allowed(const std::vector<TJourneyLeg>& Legs, int Arrival) const;

  const TJourneyTimetable* FTimetable = nullptr;
  std::uint32_t FTownCount = 0;
  TTownNumber FFrom = 0, FTo = 0;
  int FTime = 0, FDayIndex = -1, FChange = 0;
  // Round by round, TownCount each: earliest arrivals (forward) and latest
  // departures (backward), and how each was reached.
  std::vector<int> FArrivals, FDepartures;
  std::vector<int> FToDestination;
  std::vector<std::pair<int, TTownNumber>> FHeap;
  std::vector<TParent> FForwardParents, FBackwardParents;
  std::vector<TTownNumber> FMarked, FBoardable;
  std::vector<std::uint8_t> FIsMarked, FIsBoardable;
  std::vector<std::uint32_t> FQueuedStop, FQueue;
  std::vector<TRide> FRides;
  std::vector<TJourney> FJourneys;
};

}  // namespace varnak
