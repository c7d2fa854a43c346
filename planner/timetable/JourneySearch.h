#pragma once
// Journeys people would take: from a town at a clock time on a weekday to
// another, the set best by arrival and changes: the earliest arrival with
// the fewest changes that reach it, then each later arrival with fewer
// changes; none with more than MaxChanges changes.
//
// Rules (the connection query's, TTimetableModel::NextDeparture, where they
// overlap):
//  - a run starts on the weekdays of its DAYS (any run when no weekday is
//    asked: RunTaken), keeps its times past midnight and serves the towns
//    whose time is not blank;
//  - a traveller at a town boards a run leaving at or after the arrival
//    plus the change time (the time asked at the first town, no change
//    time), that day or the next;
//  - changes are the runs boarded less one; a run that goes on as another
//    (JourneyTimetable.h) is no change;
//  - of journeys equal in arrival and changes, the one that leaves latest,
//    then, town by town, the one whose next vehicle leaves latest.
//
// The search goes by rounds (round n: the best label per town with at most
// n vehicles), scanning in each round the groups of trips
// (JourneyTimetable.h) through the towns improved in the round before:
// forward once, then backward from each journey's arrival for its latest
// departure. One scan serves both ways:
//
//                      forward                     backward
//   starts at          From, at the time asked     To, at the arrival found
//   label of a town    earliest arrival            latest departure
//   stops and trips    in their order              in reverse order
//   catches at a town  the first trip leaving at   the last trip reaching it
//                      or after arrival + change,  by departure - change, no
//                      before the end of the next  sooner than the time asked
//                      day                         and in time for the
//                                                  vehicle left by
//   keeps a label      while it can still beat     where the forward search
//                      the best arrival            reached the town by then
//
// Where a trip leaves a stop of its group out, a ride (a trip caught at a
// stop) gives there the first trip after it in the way's order that serves
// both stops and is still caught; a ride whose trip serves every stop on
// outdoes the rides of its trip or worse ones, so a group whose trips serve
// every stop is scanned with a single ride.
//
// Threads: a TJourneySearch is the scratch state of one search at a time;
// the layout is only read, so any number of threads can search one layout
// at once, each with its own TJourneySearch.

#include <cstdint>
#include <utility>
#include <vector>

#include "planner/query/Question.h"
#include "planner/timetable/JourneyLeg.h"
#include "planner/timetable/JourneyTimetable.h"

namespace varnak {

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
  // Which way a scan goes (the table above).
  enum class TWay { Forward, Backward };
  // A trip of a group started on Day (days after the day asked, may be
  // below 0).
  struct TTripOn {
    int Day;
    std::uint32_t Trip;
    bool operator<(const TTripOn& Other) const noexcept {
      return Day != Other.Day ? Day < Other.Day : Trip < Other.Trip;
    }
  };
  // How a town's label was reached: by Trip of Group, caught at stop
  // Caught (boarded, forward; left, backward).
  struct TParent {
    std::uint32_t Group;
    TTripOn Trip;
    std::uint32_t Caught;
  };
  // A trip caught at Stop in a scan of a group, and the limit of the
  // minutes at Stop of the trips the ride may give instead where it does
  // not serve a stop (forward: they leave Stop before Limit; backward: they
  // reach it at Limit or later).
  struct TRide {
    TTripOn Trip;
    std::uint32_t Stop;
    int Limit;
  };
  // What a scan's rides give at a stop: the trip, caught at Stop, that
  // reaches it first (forward) or leaves it last (backward), at Minute.
  struct TReach {
    TTripOn Trip;
    std::uint32_t Stop;
    int Minute;
  };
  // The labels of one way's rounds, round by round, TownCount each: the
  // minutes (earliest arrivals forward, latest departures backward) and how
  // each was reached.
  struct TLabels {
    std::vector<int> Minutes;
    std::vector<TParent> Parents;
  };
  static constexpr int Unreached = 1 << 29;
  static constexpr std::uint32_t NotQueued = ~std::uint32_t{0};
  using TGroup = TJourneyTimetable::TGroup;

  TDays DaysOn(int Start) const noexcept {
    return FDayIndex < 0 ? EveryDay : static_cast<TDays>(1u << (((FDayIndex + Start) % 7 + 7) % 7));
  }
  // Whether being at Town at Minute cannot lead to an arrival before Best:
  // not even the least rides from there would.
  bool Hopeless(int Minute, TTownNumber Town, int Best) const noexcept {
    return Minute + FToDestination[Town] >= Best;
  }
  // The minute at Stop of Trip (a placeholder where it does not serve it,
  // see TJourneyTimetable::Serves).
  int MinuteAt(const TGroup& Group, TTripOn Trip, std::uint32_t Stop) const noexcept {
    return Trip.Day * MinutesPerDay + FTimetable->Time(Group, Trip.Trip, Stop);
  }
  // The trip after (Later) or before Trip in the group's order: after a
  // day's last comes the next day's first.
  template <bool Later>
  static TTripOn Neighbour(const TGroup& Group, TTripOn Trip) noexcept {
    if constexpr (Later)
      return Trip.Trip + 1 < Group.TripCount ? TTripOn{Trip.Day, Trip.Trip + 1} : TTripOn{Trip.Day + 1, 0};
    else
      return Trip.Trip > 0 ? TTripOn{Trip.Day, Trip.Trip - 1} : TTripOn{Trip.Day - 1, Group.TripCount - 1};
  }
  // Whether Trip serves both stops and runs on the day it is started.
  bool RidesBetween(const TGroup& Group, TTripOn Trip, std::uint32_t One, std::uint32_t Other) const noexcept;

  // The scan, for either way (JourneySearch.cpp says what differs).
  // The rounds from the way's first town, reached at Minute, to at most
  // MaxRounds (none: -1); the number of the last.
  template <TWay Way>
  int Rounds(int Minute, int MaxRounds);
  // Queues every group through the marked towns, from the first of their
  // marked stops in the way's order; the marked towns become the towns
  // where the round catches trips, and the marks clear.
  template <TWay Way>
  void QueueMarked();
  template <TWay Way>
  void Scan(std::uint32_t Group, std::uint32_t First, int Round);
  // The best of what the scan's rides give at Stop; Minute is the way's
  // Worst for none.
  template <TWay Way>
  TReach ReachAt(const TGroup& Group, std::uint32_t Stop) const;
  // The trip that Ride gives at Stop: its own when it serves Stop, else the
  // first one after it in the way's order that serves both stops, runs that
  // day and is at the ride's stop within its limit; false for none.
  template <TWay Way>
  bool RideTo(const TGroup& Group, const TRide& Ride, std::uint32_t Stop, TTripOn& Found) const;
  // The first trip in the way's order that serves Stop, runs that day and
  // is there at or beyond Bound (forward: at or after; backward: at or
  // before) and within Limit (as TRide's); false for none.
  template <TWay Way>
  bool FirstCatch(const TGroup& Group, std::uint32_t Stop, int Bound, int Limit, TTripOn& Found) const;
  // Adds Ride to the scan's rides at Stop, unless a ride whose trip serves
  // every stop on from Stop (in the way's order) already rides its trip or
  // one that is no worse; when Ride's trip serves them all, the rides it is
  // no worse than go.
  template <TWay Way>
  void AddRide(const TGroup& Group, const TRide& Ride);
  // The legs to the way's last town (To forward, From backward) by the
  // labels of rounds up to Round, in the journey's order; false when there
  // is none.
  template <TWay Way>
  bool Legs(int Round, std::vector<TJourneyLeg>& Legs) const;
  template <TWay Way>
  TLabels& LabelsOf() noexcept {
    return Way == TWay::Forward ? FForward : FBackward;
  }
  template <TWay Way>
  const TLabels& LabelsOf() const noexcept {
    return Way == TWay::Forward ? FForward : FBackward;
  }

  // FToDestination: the least minutes of riding from each town to FTo.
  void BoundRides();
  void Mark(TTownNumber Town);
  // Unmarks the towns marked in round Round - 1 from which even the least
  // rides cannot beat the best arrival found.
  void DropHopeless(int Round);
  void ClearMarks();
  bool Allowed(const std::vector<TJourneyLeg>& Legs, int Arrival) const;

  const TJourneyTimetable* FTimetable = nullptr;
  std::uint32_t FTownCount = 0;
  TTownNumber FFrom{0}, FTo{0};
  int FTime = 0, FDayIndex = -1, FChange = 0;
  // The rounds of the backward search under way.
  int FBackwardRounds = 0;
  TLabels FForward, FBackward;
  std::vector<int> FToDestination;
  std::vector<std::pair<int, TTownNumber>> FHeap;
  std::vector<TTownNumber> FMarked, FBoardable;
  std::vector<std::uint8_t> FIsMarked, FIsBoardable;
  std::vector<std::uint32_t> FQueuedStop, FQueue;
  std::vector<TRide> FRides;
  std::vector<TJourney> FJourneys;
};

}  // namespace varnak
