#pragma once
// A GTFS feed in memory, as far as the import needs it: stops, transfers,
// routes, services, trips, frequencies and stop times, every reference
// checked and resolved to a position.
//
// Memory: ids and names are kept once per stop, route, service and trip.
// The stop times, which are nearly all of a feed, are not kept: they are
// read trip by trip (ReadStopTimes).

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The name riders know Route by: its route_short_name, else its
// route_long_name, else its route_id, as a name (NameText).
std::string RouteLabel(const TFeedRoute& Route);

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

// 24 bytes, since a feed may have millions of trips.
struct TFeedTrip {
  const std::string* Id = nullptr;  // the key of TFeed::TripIds
  std::uint32_t Route = NoIndex, Service = NoIndex;
  std::uint32_t Direction = 0;  // in TFeed::Directions
  std::uint32_t Line = 0;       // in trips.txt
};

// A row of frequencies.txt: departures from Start while before End, every
// Headway seconds. What a row may give is bounded, so that a few bytes of
// feed cannot ask for millions of runs: times up to 48:00:00, headways of a
// minute to a week, an End after its Start, and per trip, over all its
// rows, at most one run a minute for 48 hours.
struct TFeedFrequency {
  std::uint32_t Trip;
  std::int32_t Start, End, Headway;
};
inline constexpr std::int32_t MaxFrequencyTime = 48 * 3600;
inline constexpr std::uint32_t MinHeadway = 60, MaxHeadway = 7 * 86400;
inline constexpr std::uint32_t MaxFrequencyRuns = MaxFrequencyTime / MinHeadway;

// One row of stop_times.txt. A time is seconds of the service day, or
// NoSeconds when the field is empty; a distance is NaN when not given.
inline constexpr std::int32_t NoSeconds = std::numeric_limits<std::int32_t>::min();
struct TFeedStopTime {
  std::uint32_t Trip, Sequence, Stop;
  std::int32_t Arrival, Departure;
  float Distance;
  std::uint32_t Line;  // in stop_times.txt
};

struct TIdHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view Text) const noexcept { return std::hash<std::string_view>()(Text); }
};
// Id -> position; looked up by the fields' views without copying them.
using TIdMap = std::unordered_map<std::string, std::uint32_t, TIdHash, std::equal_to<>>;

struct TFeed {
  std::vector<TFeedStop> Stops;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Transfers;  // stops joined (transfer_type not 3)
  std::vector<TFeedRoute> Routes;
  std::vector<TFeedService> Services;
  std::vector<TFeedTrip> Trips;
  std::vector<TFeedFrequency> Frequencies;
  // The direction_id texts, the first one empty (not given).
  std::vector<std::string> Directions{std::string()};
  // Trips refer to the keys of TripIds, which moving the feed keeps.
  TIdMap StopIds, TripIds;
};

// Reads the feed of Archive but its stop times. Progress (may be null) hears
// of every file and may cancel. Raises EFeedError "file:line: what" for a
// missing required file (stops, routes, trips, stop_times, and calendar or
// calendar_dates) or column, a malformed value, a duplicate id, a trip
// that names an unknown route or service, or a frequency out of its bounds. Lesser faults (a transfer or
// frequency naming an unknown stop or trip, an unknown parent station) are
// added to Warnings and the row ignored.
TFeed ReadFeed(const TFeedArchive& Archive, TImportWarnings& Warnings, TImportProgress* Progress);

// Receives the stop times of one trip, ordered by stop_sequence; valid
// during the call only.
using TTripSink = std::function<void(std::span<const TFeedStopTime> Rows)>;

// Reads stop_times.txt of Archive, whose other files gave Feed, and hands
// the rows of each trip that has any to Trip, once. Where each trip's rows
// lie together, as in nearly every feed, a trip is handed on as soon as its
// last row is read, so that only one trip is held at a time. A feed whose
// trips' rows are scattered is read again, its rows sorted in memory: Restart
// is called then, before the second reading hands on its first trip.
// Raises EFeedError "stop_times.txt:line: what" for a malformed value, a
// row that names an unknown trip or stop, or a trip whose times go back (a
// time, in stop_sequence order arrival then departure, before the one
// before it), and Progress's and Trip's exceptions.
void ReadStopTimes(const TFeedArchive& Archive, const TFeed& Feed, TImportProgress* Progress, const TTripSink& Trip,
                   const std::function<void()>& Restart);

}  // namespace varnak
