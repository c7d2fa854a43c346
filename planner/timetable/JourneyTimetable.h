#pragma once
// The timetable model laid out by whole runs, for the journey search
// (JourneySearch.h). The model keeps each run edge by edge, for a search
// that asks one edge at a time; a journey search follows a run from town to
// town, so this layout gathers each run's stops from its edges and lays the
// runs out as groups of trips:
//
//   trip        a run (or a run and the runs it goes on as): the towns it
//               serves and its minutes there from midnight of the day it
//               starts (past 1440 after midnight); its days are its DAYS
//   goes on as  a run that ends at a town where a run of another route with
//               the same vehicle text starts the same day, at or after the
//               arrival and at most MaxLayover minutes after it, on every
//               weekday the first reaches the town, goes on as the first
//               such run to leave (then the lower run number): the same
//               vehicle going on, never a run of another day that shares
//               its text and clock time; the trip serves the town twice,
//               arriving and leaving (ArrivingOnly, LeavingOnly); no run
//               twice in a chain
//   group       a route's single runs, whose stops are the route's towns
//               that some trip serves (a trip need not serve all: Serves);
//               or the joined trips of one list of towns, serving all
//   in a group  trips in order of their first minute, minutes stop by
//               stop, stop positions, run number; each goes into the first
//               group where at every stop it serves it is no sooner than
//               the group's trips, nor a day after any: no trip overtakes
//               another, so the first trip caught at a town is the first at
//               every later town (and a stop's times lie within a day)
//   groups      route by route, then the joined trips' by list of towns
//   least ride  per town, each town a trip rides to it from directly, with
//               the fewest minutes any trip takes: no journey is quicker
//               than the shortest path over them
//
// Immutable once built; any number of searches read it at once. It holds
// the model, which lives as long as the layout does.

#include <cstdint>
#include <span>
#include <vector>

#include "planner/timetable/TimetableModel.h"

namespace varnak {

class TJourneyTimetable {
public:
  static constexpr std::uint32_t EveryTripServes = ~std::uint32_t{0};
  struct TGroup {
    std::uint32_t FirstStop;  // into Stops
    std::uint32_t StopCount;
    std::uint32_t FirstTrip;  // into TripDays, TripRun, ServedFrom and ServedBefore
    std::uint32_t TripCount;
    std::uint32_t FirstTime;  // into Times: stop by stop, TripCount each
    // Into Served (laid out as Times: stop by stop, TripCount bytes each,
    // 1 where the trip serves the stop), or EveryTripServes when every
    // trip serves every stop.
    std::uint32_t FirstServed = EveryTripServes;
  };
  // A town's place in a group: the group and the stop's position in it.
  struct TTownStop {
    std::uint32_t Group;
    std::uint32_t Stop;
  };

  // Lays out Model's runs. REQUIRES: Model not null (raises
  // quillet::EInvalidIndex). Raises nothing else.
  explicit TJourneyTimetable(TModelPointer Model);

  const TTimetableModel& Model() const noexcept { return *FModel; }
  std::uint32_t GroupCount() const noexcept { return static_cast<std::uint32_t>(FGroups.size()); }
  const TGroup& Group(std::uint32_t Group) const noexcept { return FGroups[Group]; }
  std::span<const TTownStop> StopsAt(TTownNumber Town) const noexcept {
    return {FTownStops.data() + FTownStopBegin[Town], FTownStops.data() + FTownStopBegin[Town + 1]};
  }
  TTownNumber StopTown(const TGroup& Group, std::uint32_t Stop) const noexcept {
    return FStops[Group.FirstStop + Stop];
  }
  // Where a trip goes on as another run it serves the town twice: Stop
  // then is only for getting off (ArrivingOnly) or only for getting on
  // (LeavingOnly).
  bool ArrivingOnly(const TGroup& Group, std::uint32_t Stop) const noexcept {
    return Stop + 1 < Group.StopCount && StopTown(Group, Stop + 1) == StopTown(Group, Stop);
  }
  bool LeavingOnly(const TGroup& Group, std::uint32_t Stop) const noexcept {
    return Stop > 0 && StopTown(Group, Stop - 1) == StopTown(Group, Stop);
  }
  // Minutes of trip Trip (from the group's first) at Stop. A stop's times
  // lie together, trip by trip: finding the first trip to catch there
  // reads one or two cache lines.
  int Time(const TGroup& Group, std::uint32_t Trip, std::uint32_t Stop) const noexcept {
    return FTimes[Group.FirstTime + Stop * Group.TripCount + Trip];
  }
  // The minutes of every trip of the group at Stop, trip by trip (in
  // order, see Serves).
  std::span<const int> Times(const TGroup& Group, std::uint32_t Stop) const noexcept {
    return {FTimes.data() + Group.FirstTime + std::size_t{Stop} * Group.TripCount, Group.TripCount};
  }
  // Whether the trip serves Stop. At a stop it does not serve, its Time
  // is that of the trips before it that do (the latest of them; for trips
  // before the first that serves it, the first's), so a stop's times stay
  // in order whichever trips serve it.
  // (Most groups' trips serve all their stops, which the group tells
  // without reading the trips' skips.)
  bool Serves(const TGroup& Group, std::uint32_t Trip, std::uint32_t Stop) const noexcept {
    return ServesFrom(Group, Trip, Stop) || ServesUpTo(Group, Trip, Stop) ||
           FServed[Group.FirstServed + Stop * Group.TripCount + Trip] != 0;
  }
  // Whether the trip serves every stop from Stop to the group's last.
  bool ServesFrom(const TGroup& Group, std::uint32_t Trip, std::uint32_t Stop) const noexcept {
    return Group.FirstServed == EveryTripServes || Stop >= FServedFrom[Group.FirstTrip + Trip];
  }
  // Whether the trip serves every stop from the group's first to Stop
  // (never, for a trip that does not serve the first).
  bool ServesUpTo(const TGroup& Group, std::uint32_t Trip, std::uint32_t Stop) const noexcept {
    return Group.FirstServed == EveryTripServes || Stop < FServedBefore[Group.FirstTrip + Trip];
  }
  // The least and the greatest minutes of the group's trips that serve
  // Stop.
  int StopLow(const TGroup& Group, std::uint32_t Stop) const noexcept { return Time(Group, 0, Stop); }
  int StopHigh(const TGroup& Group, std::uint32_t Stop) const noexcept {
    return Time(Group, Group.TripCount - 1, Stop);
  }
  TDays TripDays(const TGroup& Group, std::uint32_t Trip) const noexcept { return FTripDays[Group.FirstTrip + Trip]; }
  // The run the trip begins with (its vehicle is the trip's).
  TRunNumber TripRun(const TGroup& Group, std::uint32_t Trip) const noexcept {
    return FTripRun[Group.FirstTrip + Trip];
  }
  struct TLeastRide {
    TTownNumber From;
    int Minutes;
  };
  // The least rides into Town, one per town it is ridden to from.
  std::span<const TLeastRide> RidesInto(TTownNumber Town) const noexcept {
    return {FRides.data() + FRideBegin[Town], FRides.data() + FRideBegin[Town + 1]};
  }
  // The run that Run goes on as, or NoRun.
  static constexpr TRunNumber NoRun = TRunNumber{~std::uint32_t{0}};
  // The longest wait, in minutes, between a run's arrival at its last town
  // and the departure of the run it goes on as: a vehicle's turn at a
  // terminus, well short of the hours between two days' runs of one text.
  static constexpr int MaxLayover = 30;
  TRunNumber GoesOnAs(TRunNumber Run) const noexcept { return FGoesOnAs[Run]; }

  std::size_t MemoryBytes() const noexcept;

private:
  void LayTownStops();
  void LayLeastRides();

  TModelPointer FModel;
  std::vector<TGroup> FGroups;
  std::vector<TTownNumber> FStops;
  std::vector<int> FTimes;
  std::vector<TDays> FTripDays;
  std::vector<TRunNumber> FTripRun;
  // Per trip: the least stop from which it serves every stop to the
  // group's last (StopCount when it does not serve the last), and how
  // many of the group's first stops it serves one after the other (0 when
  // it does not serve the first): 0 and StopCount for a trip that serves
  // them all.
  std::vector<std::uint32_t> FServedFrom, FServedBefore;
  std::vector<std::uint8_t> FServed;
  std::vector<std::uint32_t> FTownStopBegin;
  std::vector<TTownStop> FTownStops;
  std::vector<TRunNumber> FGoesOnAs;
  std::vector<std::uint32_t> FRideBegin;
  std::vector<TLeastRide> FRides;
};

}  // namespace varnak
