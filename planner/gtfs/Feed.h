#pragma once
// A GTFS feed in memory, as far as the import needs it: stops, transfers,
// routes, services, trips, frequencies and stop times, every reference
// checked and resolved to a position.
//
// Memory: ids and names are kept once per stop, route, service and trip;
// every stop time is a 24-byte record, so the stop times, which are nearly
// all of a feed, take less room than their text.

#include <QDate>
#include <QString>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "planner/gtfs/FeedArchive.h"
#include "planner/gtfs/ImportWarnings.h"

namespace varnak {

class TImportProgress;

inline constexpr std::uint32_t NoIndex = std::numeric_limits<std::uint32_t>::max();

struct TFeedStop {
  std::string Id, Code, Name;
  double Latitude = 0, Longitude = 0;
  bool HasPosition = false;
  std::uint32_t Parent = NoIndex;  // its parent_station
};

struct TFeedRoute {
  std::string Id, ShortName, LongName;
};

// A service's dates: calendar.txt's weekdays within a date range, with
// calendar_dates.txt's additions and removals.
struct TFeedService {
  std::string Id;
  bool HasCalendar = false;
  std::uint8_t Weekdays = 0;  // bit i: weekday i (0 Monday)
  QDate Start, End;
  std::vector<std::pair<QDate, bool>> Exceptions;  // date, added
  // Whether the service runs on Date.
  bool RunsOn(const QDate& Date) const;
};

struct TFeedTrip {
  std::string Id;
  std::uint32_t Route = NoIndex, Service = NoIndex;
  std::string Direction;  // direction_id, empty when not given
  qint64 Line = 0;        // in trips.txt
};

struct TFeedFrequency {
  std::uint32_t Trip;
  std::int32_t Start, End, Headway;
};

// One row of stop_times.txt. A time is seconds of the service day, or
// NoSeconds when the field is empty; a distance is NaN when not given.
inline constexpr std::int32_t NoSeconds = std::numeric_limits<std::int32_t>::min();
struct TFeedStopTime {
  std::uint32_t Trip, Sequence, Stop;
  std::int32_t Arrival, Departure;
  float Distance;
};

struct TFeed {
  std::vector<TFeedStop> Stops;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Transfers;  // stops joined (transfer_type not 3)
  std::vector<TFeedRoute> Routes;
  std::vector<TFeedService> Services;
  std::vector<TFeedTrip> Trips;
  std::vector<TFeedFrequency> Frequencies;
  // Sorted by trip, then stop_sequence.
  std::vector<TFeedStopTime> StopTimes;
};

// Reads the feed of Archive. Progress (may be null) hears of every file and
// may cancel. Raises EFeedError "file:line: what" for a missing required file
// (stops, routes, trips, stop_times, and calendar or calendar_dates) or
// column, a malformed value, a duplicate id, or a trip or stop time that
// names an unknown route, service, trip or stop. Lesser faults (a transfer
// or frequency naming an unknown stop or trip, an unknown parent station)
// are added to Warnings and the row ignored.
TFeed ReadFeed(const TFeedArchive& Archive, TImportWarnings& Warnings, TImportProgress* Progress);

}  // namespace varnak
