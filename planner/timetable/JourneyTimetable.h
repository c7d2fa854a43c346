#pragma once
// The timetable model seen by whole runs, for the round-based journey
// search (JourneySearch.h): the model keeps each run edge by edge, which
// suits a search that asks one edge at a time; a journey search follows a
// run from town to town, so this layout gathers each run's stops back from
// its edges and lays the runs out as groups of trips.
//
// A trip is one run (or a run and the runs it goes on as, see below) as the
// list of the towns it serves with its minutes there, counted from midnight
// of the day it starts (so they pass 1440 after midnight). Its weekdays are
// those of the run's DAYS: the days it starts.
//
// A run goes on as another: a run that ends at a town where a run of
// another route with the same vehicle text starts later the same day (at or
// after the first's arrival, before midnight), on every weekday the first
// reaches that town, is the same vehicle (a route split in parts). Of
// several such runs it goes on as the one that leaves first, then the lower
// run number. Its trip serves the town twice: arriving by the first run,
// leaving by the second; the chain goes on while the next run goes on too
// (a run is never taken twice in one chain).
//
// Groups. The trips of a single run (one that goes on as no other) are
// grouped by route: a route runs one way, and each of its runs visits its
// towns (TTimetableModel::RouteTownsOf) in route order, leaving some blank,
// so a group's stops are the route's towns, in route order, that at least
// one of its trips serves, and a trip need not serve them all (Serves). A
// joined trip (a run and the runs it goes on as) is grouped with the
// joined trips of exactly its list of towns, and serves every stop.
//
// A route's trips (or a list's) are in order of their minute at the first
// stop they serve, then their minutes stop by stop, then the positions
// along the route of the stops they serve, then run number; in that order
// each goes into the first group it fits, else into a new one. A trip fits
// when at every stop it serves it is there no sooner than the group's
// trips that serve it, nor more than a day after any of them. So within a
// group no trip overtakes another anywhere (each reaches every town it
// serves no sooner than the trips before it that serve it, whatever day
// they start: a group's times at a town lie within one day of each other),
// and the first trip a traveller can catch at a town is the first to
// reach every later town it serves, which is what a round-based search
// needs. A group's trips are in the order they were put in. Groups are
// laid out route by route (route order), then the joined trips' groups by
// list of towns (lexicographic order).
//
// Least rides: for each town, the towns a trip goes to it from directly
// (the stop before it that the trip serves in its group, so also over the
// stops it passes without serving) with the fewest minutes any trip takes
// for that ride. No journey gets from one town to another sooner than the
// shortest path over them, which bounds what a search needs to look at.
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
  static constexpr TRunNumber NoRun = ~TRunNumber{0};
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
