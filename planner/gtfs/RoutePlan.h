#pragma once
// The routes and runs that a feed gives, before anything is written.
//
// Routes: one route per distinct sequence of towns among the trips of one
// GTFS route and direction; a sequence that visits a town twice is split
// where the repeat begins into consecutive routes (the second part starts
// at the town where the first ends), and the run goes on in the next part
// with the same vehicle text; so is a sequence of more towns than a route's
// table holds (MaxRouteTowns). Names and vehicles take the feed's texts
// with control characters as blanks (NameText). Consecutive stops in one town are one stop
// there (its time the departure from the last of them, or at the end of the
// trip the arrival at the first). Route names are route_short_name, else
// route_long_name, else route_id, then the direction_id when given and a
// counter ("Ada 0 1"), unique without regard to case.
//
// Runs: one per trip; a trip of frequencies.txt gives one run per departure
// (from start_time while before end_time, every headway_secs) with the
// trip's times shifted. A run's vehicle is the route's short name (else
// long name, else id) and its first departure HH:MM ("Ada 08:12"), with a
// counter where that is taken ("Ada 08:12 2").
//
// Times: a town's time is its stop's departure_time (the last stop's
// arrival_time); empty times between timed stops are interpolated linearly,
// by shape_dist_traveled where the stops have it, else evenly. Times are
// stored modulo 24 hours. A run's days are its service's weekdays in the
// import's week, moved one day later for each 24 hours of its first time in
// the route (a run that starts at 25:10 on Monday's service runs on Tuesday).
//
// Skipped with a warning: a trip with fewer than two timed stops or towns,
// a trip whose service runs on no day of the week; untimed stops at a trip's
// ends are dropped with a warning.

#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "planner/data/Timetable.h"
#include "planner/gtfs/Feed.h"
#include "planner/gtfs/FeedTowns.h"
#include "planner/gtfs/ImportWarnings.h"

namespace varnak {

struct TPlannedRoute {
  QString Name;
  std::uint32_t FeedRoute = 0;  // the routes.txt row of its trips
  std::vector<std::uint32_t> Towns;  // town numbers of TFeedTowns, in order
  // Per run, in ascending order of the first time: its vehicle (in the
  // plan's Vehicles), days and first time (seconds, not reduced).
  std::vector<std::uint32_t> Vehicles;
  std::vector<TDays> Days;
  std::vector<std::int32_t> FirstTimes;
  // Run-major: Towns.size() times per run, seconds of the day (below 24 h).
  // A deque grows without copying, so a feed's nearly ten million times
  // never lie in memory twice.
  std::deque<std::int32_t> Times;
  std::size_t RunCount() const noexcept { return Days.size(); }
};

struct TImportPlan {
  std::vector<QString> TownNames;  // per town of TFeedTowns; empty when unused
  TImportWarnings Warnings;        // the trips skipped and stops dropped
  std::vector<TPlannedRoute> Routes;
  std::deque<std::string> Vehicles;
  std::size_t Towns = 0, Runs = 0, StopTimes = 0;
};

class TImportProgress;

// Plans the routes and runs of Feed (read from Archive), whose stops form
// Towns and whose services run on ServiceDays (per service), reading its
// stop times trip by trip (ReadStopTimes). Progress may be null. Raises
// what ReadStopTimes raises.
TImportPlan PlanImport(const TFeedArchive& Archive, const TFeed& Feed, const TFeedTowns& Towns,
                       const std::vector<TDays>& ServiceDays, TImportProgress* Progress);

}  // namespace varnak
