/*
 * Builds a feed in memory from the archive's CSV files and then streams its stop times trip by
 * trip. TFeedReader turns ids into indexes, so each file is read after those it refers to; broken
 * references either raise EFeedError or, for parents, transfers and frequencies, become warnings.
 * ReadStopTimes needs the feed that ReadFeed returned, because it looks up trips and stops in its
 * id maps. It first assumes that each trip's rows stand together and holds one trip at a time; if
 * they do not, it calls Restart and reads the file again with all rows in memory.
 */
#include "planner/gtfs/Feed.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "planner/gtfs/CsvTable.h"
#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/GtfsValues.h"

namespace varnak {

namespace {

// The stored key of Id.
const std::string* Insert(TIdMap& Ids, std::string_view Id, std::uint32_t Index, const QString& File,
                          const TCsvRow& Row, const char* Column) {
  if (Id.empty()) RaiseFeedError(File, Row.Line, QString("empty ") + Column);
  const auto [Entry, Added] = Ids.emplace(std::string(Id), Index);
  if (!Added) RaiseFeedError(File, Row.Line, QString("duplicate ") + Column + ' ' + QuotedField(Id));
  // A trip keeps this pointer as its Id, so the map must leave its keys in place while it grows
  // and when the feed is moved out of the reader.
  return &Entry->first;
}

// Gives NoIndex for an unknown id and leaves it to the caller whether that is a warning or, as in
// FindRequired, an error.
std::uint32_t Find(const TIdMap& Ids, std::string_view Id) {
  const auto Found = Ids.find(Id);
  return Found == Ids.end() ? NoIndex : Found->second;
}

std::uint32_t FindRequired(const TIdMap& Ids, std::string_view Id, const QString& File, const TCsvRow& Row,
                           const char* What) {
  const std::uint32_t Index = Find(Ids, Id);
  if (Index == NoIndex) RaiseFeedError(File, Row.Line, QString("unknown ") + What + ' ' + QuotedField(Id));
  return Index;
}

std::int32_t Time(const TCsvRow& Row, std::size_t Column, const QString& File, const char* Name) {
  std::optional<std::int32_t> Seconds;
  if (!ParseGtfsTime(Row.Field(Column), Seconds))
    RaiseFeedError(File, Row.Line, QString("malformed ") + Name + ' ' + QuotedField(Row.Field(Column)));
  return Seconds ? *Seconds : NoSeconds;
}

QDate Date(const TCsvRow& Row, std::size_t Column, const QString& File, const char* Name) {
  QDate Value;
  if (!ParseGtfsDate(Row.Field(Column), Value))
    RaiseFeedError(File, Row.Line, QString("malformed ") + Name + ' ' + QuotedField(Row.Field(Column)));
  return Value;
}

std::uint32_t Count(const TCsvRow& Row, std::size_t Column, const QString& File, const char* Name) {
  std::uint32_t Value = 0;
  if (!ParseCount(Row.Field(Column), Value))
    RaiseFeedError(File, Row.Line, QString("malformed ") + Name + ' ' + QuotedField(Row.Field(Column)));
  return Value;
}

// Reads everything but the stop times into FFeed. An object serves for one Read, which moves the
// feed out at the end.
class TFeedReader {
public:
  TFeedReader(const TFeedArchive& Archive, TImportWarnings& Warnings, TImportProgress* Progress)
      : FArchive(Archive), FWarnings(Warnings), FProgress(Progress) {}

  TFeed Read() {
    // The files that must exist are checked before any is read, so an incomplete archive fails
    // before the parsing starts.
    for (const char* Name : {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt"})
      if (!FArchive.Has(Name)) RaiseFeedError(Name, 0, "the feed has no such file");
    if (!FArchive.Has("calendar.txt") && !FArchive.Has("calendar_dates.txt"))
      RaiseFeedError("calendar.txt", 0, "the feed has neither calendar.txt nor calendar_dates.txt");
    // The order matters: transfers look up stops, trips look up routes and services, and
    // frequencies look up trips. The calendar files must both come before the trips, since either
    // of them can introduce a service.
    ReadStops();
    if (FArchive.Has("transfers.txt")) ReadTransfers();
    ReadRoutes();
    if (FArchive.Has("calendar.txt")) ReadCalendar();
    if (FArchive.Has("calendar_dates.txt")) ReadCalendarDates();
    ReadTrips();
    if (FArchive.Has("frequencies.txt")) ReadFrequencies();
    return std::move(FFeed);
  }

private:
  void Table(const QString& Name, const std::vector<TCsvColumn>& Columns, const TCsvTable::TRowSink& Sink) {
    TCsvTable::Read(FArchive, Name, Columns, Sink, FProgress);
  }

  void ReadStops() {
    const QString File = "stops.txt";
    // Parents are kept as text until the whole file is read, because a stop may stand before the
    // station it names.
    std::vector<std::pair<std::string, qint64>> Parents;  // per stop: parent id, line
    Table(File,
          {{"stop_id", true}, {"stop_code"}, {"stop_name", true}, {"stop_lat"}, {"stop_lon"}, {"parent_station"}},
          [&](const TCsvRow& Row) {
            TFeedStop Stop;
            // The index given to the map is the position that the push_back below fills, so the
            // two must stay paired, one of each per row.
            Insert(FStopIds, Row.Field(0), static_cast<std::uint32_t>(FFeed.Stops.size()), File, Row, "stop_id");
            Stop.Id = Row.Field(0);
            Stop.Code = Row.Field(1);
            Stop.Name = Row.Field(2);
            // Both coordinates must parse. A bad or absent one is not an error; it only leaves the
            // stop without a position.
            Stop.HasPosition =
                ParseDecimal(Row.Field(3), Stop.Latitude) && ParseDecimal(Row.Field(4), Stop.Longitude);
            FFeed.Stops.push_back(std::move(Stop));
            Parents.emplace_back(std::string(Row.Field(5)), Row.Line);
          });
    for (std::size_t Stop = 0; Stop < Parents.size(); ++Stop) {
      const auto& [Parent, Line] = Parents[Stop];
      if (Parent.empty()) continue;
      // An unknown parent is stored as NoIndex, so the stop stays in the feed and only a warning
      // tells of it.
      FFeed.Stops[Stop].Parent = Find(FStopIds, Parent);
      if (FFeed.Stops[Stop].Parent == NoIndex)
        FWarnings.Add("unknown parent stations (ignored)",
                      FeedPlace(File, Line, "unknown parent_station " + QuotedField(Parent)));
    }
  }

  void ReadTransfers() {
    const QString File = "transfers.txt";
    Table(File, {{"from_stop_id", true}, {"to_stop_id", true}, {"transfer_type"}}, [&](const TCsvRow& Row) {
      // In GTFS, type 3 says that no transfer is possible, so such a row must not become a link.
      // It is dropped before the lookup and gives no warning about its stops.
      if (Row.Field(2) == "3") return;
      const std::uint32_t From = Find(FStopIds, Row.Field(0)), To = Find(FStopIds, Row.Field(1));
      if (From == NoIndex || To == NoIndex) {
        FWarnings.Add("transfers between unknown stops (ignored)",
                      FeedPlace(File, Row.Line, "unknown stop " + QuotedField(Row.Field(From == NoIndex ? 0 : 1))));
        return;
      }
      FFeed.Transfers.emplace_back(From, To);
    });
  }

  void ReadRoutes() {
    const QString File = "routes.txt";
    Table(File, {{"route_id", true}, {"route_short_name"}, {"route_long_name"}}, [&](const TCsvRow& Row) {
      Insert(FRouteIds, Row.Field(0), static_cast<std::uint32_t>(FFeed.Routes.size()), File, Row, "route_id");
      FFeed.Routes.push_back(
          TFeedRoute{std::string(Row.Field(0)), std::string(Row.Field(1)), std::string(Row.Field(2))});
    });
  }

  // Finds the service or adds an empty one without a calendar, so that an id known only from
  // calendar_dates.txt works like one from calendar.txt.
  std::uint32_t Service(std::string_view Id) {
    const auto [Found, Added] = FServiceIds.emplace(std::string(Id), static_cast<std::uint32_t>(FFeed.Services.size()));
    if (Added) FFeed.Services.push_back(TFeedService{std::string(Id), false, 0, {}, {}, {}});
    return Found->second;
  }

  void ReadCalendar() {
    const QString File = "calendar.txt";
    static const char* const Days[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    std::vector<TCsvColumn> Columns{{"service_id", true}};
    for (const char* Day : Days) Columns.push_back({Day, true});
    Columns.push_back({"start_date", true});
    Columns.push_back({"end_date", true});
    Table(File, Columns, [&](const TCsvRow& Row) {
      if (Row.Field(0).empty()) RaiseFeedError(File, Row.Line, "empty service_id");
      // The reference points into a vector that Service can enlarge, so it must not be kept across
      // another call of Service.
      TFeedService& Entry = FFeed.Services[Service(Row.Field(0))];
      // HasCalendar doubles as the mark that this id already had its row, which is how a second
      // row for one service is noticed.
      if (Entry.HasCalendar) RaiseFeedError(File, Row.Line, "duplicate service_id " + QuotedField(Row.Field(0)));
      Entry.HasCalendar = true;
      for (std::size_t Day = 0; Day < 7; ++Day) {
        const std::string_view Flag = Row.Field(1 + Day);
        if (Flag != "0" && Flag != "1")
          RaiseFeedError(File, Row.Line, QString("malformed ") + Days[Day] + ' ' + QuotedField(Flag));
        // Monday is bit 0 and Sunday bit 6, so a service from Monday to Friday gets 1 + 2 + 4 + 8
        // + 16 = 31. RunsOn relies on this order.
        if (Flag == "1") Entry.Weekdays |= static_cast<std::uint8_t>(1u << Day);
      }
      Entry.Start = Date(Row, 8, File, "start_date");
      Entry.End = Date(Row, 9, File, "end_date");
    });
  }

  void ReadCalendarDates() {
    const QString File = "calendar_dates.txt";
    Table(File, {{"service_id", true}, {"date", true}, {"exception_type", true}}, [&](const TCsvRow& Row) {
      if (Row.Field(0).empty()) RaiseFeedError(File, Row.Line, "empty service_id");
      const QDate Day = Date(Row, 1, File, "date");
      const std::string_view Type = Row.Field(2);
      if (Type != "1" && Type != "2") RaiseFeedError(File, Row.Line, "malformed exception_type " + QuotedField(Type));
      // Type 1 adds the service on that day and type 2 removes it; the pair holds true for an
      // added day.
      FFeed.Services[Service(Row.Field(0))].Exceptions.emplace_back(Day, Type == "1");
    });
  }

  void ReadTrips() {
    const QString File = "trips.txt";
    Table(File, {{"route_id", true}, {"service_id", true}, {"trip_id", true}, {"direction_id"}},
          [&](const TCsvRow& Row) {
            TFeedTrip Trip;
            Trip.Route = FindRequired(FRouteIds, Row.Field(0), File, Row, "route_id");
            Trip.Service = FindRequired(FServiceIds, Row.Field(1), File, Row, "service_id");
            // Routes and services are looked up first, so a trip's id enters the map only when its
            // references are known.
            Trip.Id =
                Insert(FTripIds, Row.Field(2), static_cast<std::uint32_t>(FFeed.Trips.size()), File, Row, "trip_id");
            Trip.Direction = Direction(Row.Field(3));
            Trip.Line = static_cast<std::uint32_t>(Row.Line);
            FFeed.Trips.push_back(std::move(Trip));
          });
  }

  // Numbers the distinct direction texts in order of first appearance. The text is not checked,
  // and an empty one gets a number like any other; the search is linear, which suits the few
  // values that feeds use.
  std::uint32_t Direction(std::string_view Text) {
    const auto Found = std::find(FFeed.Directions.begin(), FFeed.Directions.end(), Text);
    if (Found != FFeed.Directions.end()) return static_cast<std::uint32_t>(Found - FFeed.Directions.begin());
    FFeed.Directions.emplace_back(Text);
    return static_cast<std::uint32_t>(FFeed.Directions.size() - 1);
  }

  void ReadFrequencies() {
    const QString File = "frequencies.txt";
    // Sums the runs over all rows of a trip, so that many short rows cannot get round the limit
    // that one long row would meet.
    std::vector<std::uint32_t> Runs(FFeed.Trips.size(), 0);  // per trip, so far
    Table(File, {{"trip_id", true}, {"start_time", true}, {"end_time", true}, {"headway_secs", true}},
          [&](const TCsvRow& Row) {
            const std::uint32_t Trip = Find(FTripIds, Row.Field(0));
            // The times and the headway are checked before the trip is, so a malformed row is
            // refused even when its trip is unknown and it would otherwise be ignored.
            const std::int32_t Start = FrequencyTime(Row, 1, "start_time"), End = FrequencyTime(Row, 2, "end_time");
            if (End <= Start)
              RaiseFeedError(File, Row.Line, "end_time " + QuotedField(Row.Field(2)) + " is not after start_time " +
                                                 QuotedField(Row.Field(1)));
            const std::uint32_t Headway = Count(Row, 3, File, "headway_secs");
            if (Headway < MinHeadway || Headway > MaxHeadway)
              RaiseFeedError(File, Row.Line, "headway_secs out of range " + QuotedField(Row.Field(3)) + " (" +
                                                 QString::number(MinHeadway) + " to " + QString::number(MaxHeadway) + ")");
            if (Trip == NoIndex) {
              FWarnings.Add("frequencies of unknown trips (ignored)",
                            FeedPlace(File, Row.Line, "unknown trip_id " + QuotedField(Row.Field(0))));
              return;
            }
            // Rounds up, since a run leaves at Start and none at End: 3600 seconds with a headway
            // of 1000 give (3600 + 999) / 1000 = 4 runs, at 0, 1000, 2000 and 3000; a headway of
            // 600 gives 6.
            Runs[Trip] += (static_cast<std::uint32_t>(End - Start) + Headway - 1) / Headway;
            if (Runs[Trip] > MaxFrequencyRuns)
              RaiseFeedError(File, Row.Line, "trip " + QuotedField(Row.Field(0)) + " gets more than " +
                                                 QString::number(MaxFrequencyRuns) + " runs from frequencies.txt");
            FFeed.Frequencies.push_back(TFeedFrequency{Trip, Start, End, static_cast<std::int32_t>(Headway)});
          });
  }

  static std::int32_t FrequencyTime(const TCsvRow& Row, std::size_t Column, const char* Name) {
    const QString File = "frequencies.txt";
    const std::int32_t Seconds = Time(Row, Column, File, Name);
    if (Seconds == NoSeconds) RaiseFeedError(File, Row.Line, QString("empty ") + Name);
    if (Seconds > MaxFrequencyTime)
      RaiseFeedError(File, Row.Line, QString(Name) + ' ' + QuotedField(Row.Field(Column)) + " is after 48:00:00");
    return Seconds;
  }

  const TFeedArchive& FArchive;
  TImportWarnings& FWarnings;
  TImportProgress* FProgress;
  TFeed FFeed;
  // These two are aliases into FFeed, so the ids filled through them travel with the returned
  // feed, where ReadStopTimes needs them. Route and service ids serve only this reader and stay
  // behind.
  TIdMap& FStopIds = FFeed.StopIds;
  TIdMap& FTripIds = FFeed.TripIds;
  TIdMap FRouteIds, FServiceIds;
};

const QString StopTimesFile = "stop_times.txt";
// Parse addresses these columns by position, 0 for trip_id to 5 for shape_dist_traveled, so a
// change of order here must be made there too.
const std::vector<TCsvColumn> StopTimesColumns{{"trip_id", true},      {"arrival_time", true},
                                               {"departure_time", true}, {"stop_id", true},
                                               {"stop_sequence", true}, {"shape_dist_traveled"}};

// The rows of stop_times.txt as records; the trip of the row before is
// tried first, since rows of one trip come together in nearly every feed.
class TStopTimeParser {
public:
  explicit TStopTimeParser(const TFeed& Feed) : FFeed(Feed) {}
  TFeedStopTime Parse(const TCsvRow& Row) {
    const QString& File = StopTimesFile;
    TFeedStopTime Record;
    // Comparing with the stored id of the last trip spares a map lookup for each further row of
    // that trip.
    if (FLastTrip == NoIndex || Row.Field(0) != *FFeed.Trips[FLastTrip].Id)
      FLastTrip = FindRequired(FFeed.TripIds, Row.Field(0), File, Row, "trip_id");
    Record.Trip = FLastTrip;
    Record.Arrival = Time(Row, 1, File, "arrival_time");
    Record.Departure = Time(Row, 2, File, "departure_time");
    Record.Stop = FindRequired(FFeed.StopIds, Row.Field(3), File, Row, "stop_id");
    Record.Sequence = Count(Row, 4, File, "stop_sequence");
    // An absent distance stays NaN, which keeps it apart from a real distance of 0.
    double Distance = std::nan("");
    if (!Row.Field(5).empty() && !ParseDecimal(Row.Field(5), Distance))
      RaiseFeedError(File, Row.Line, "malformed shape_dist_traveled " + QuotedField(Row.Field(5)));
    Record.Distance = static_cast<float>(Distance);
    Record.Line = static_cast<std::uint32_t>(Row.Line);
    return Record;
  }

private:
  const TFeed& FFeed;
  std::uint32_t FLastTrip = NoIndex;
};

bool BySequence(const TFeedStopTime& Left, const TFeedStopTime& Right) { return Left.Sequence < Right.Sequence; }

QString ClockText(std::int32_t Seconds) {
  // Hours are not wrapped at midnight: 90000 seconds give 25:00:00, as GTFS writes times of a
  // service day that runs into the next.
  return QString::asprintf("%02d:%02d:%02d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
}

// Raises EFeedError at the first time of Rows (one trip's, in stop_sequence
// order) that comes before the time before it.
void CheckTimesGoOn(const TFeed& Feed, std::span<const TFeedStopTime> Rows) {
  // The start value must compare below any real time, or the first time of a trip would be
  // refused.
  std::int32_t Latest = NoSeconds;
  for (const TFeedStopTime& Row : Rows)
    for (const std::int32_t Time : {Row.Arrival, Row.Departure}) {
      // An empty time leaves Latest alone, so the check reaches across gaps: 08:10:00, an empty
      // stop and then 08:05:00 is refused. Equal times pass.
      if (Time == NoSeconds) continue;
      if (Time < Latest)
        RaiseFeedError(StopTimesFile, Row.Line,
                       "trip " + QuotedField(*Feed.Trips[Row.Trip].Id) + " goes back in time (" + ClockText(Time) +
                           " after " + ClockText(Latest) + ")");
      Latest = Time;
    }
}

// Raised when a trip's rows come again after another trip's.
struct TScattered {};

// Hands over each trip as soon as a row of another trip follows, so memory holds one trip's rows.
// Done marks the trips already handed over, by index.
void ReadGrouped(const TFeedArchive& Archive, const TFeed& Feed, TImportProgress* Progress, const TTripSink& Trip) {
  TStopTimeParser Parser(Feed);
  std::vector<TFeedStopTime> Current;
  std::vector<bool> Done(Feed.Trips.size(), false);
  const auto Flush = [&] {
    if (Current.empty()) return;
    // The rows of a trip may stand in any order in the file; rows with equal stop_sequence keep
    // their file order.
    std::stable_sort(Current.begin(), Current.end(), BySequence);
    CheckTimesGoOn(Feed, Current);
    Done[Current.front().Trip] = true;
    Trip(Current);
    Current.clear();
  };
  TCsvTable::Read(Archive, StopTimesFile, StopTimesColumns, [&](const TCsvRow& Row) {
    const TFeedStopTime Record = Parser.Parse(Row);
    // The trip before is flushed first, then the new one is tested. With rows of trips A, B, A,
    // the third row hands over B and then finds A done, so the sink has already received both when
    // TScattered is raised.
    if (!Current.empty() && Current.front().Trip != Record.Trip) Flush();
    if (Done[Record.Trip]) throw TScattered{};
    Current.push_back(Record);
  }, Progress);
  // No row follows the last trip to trigger its flush.
  Flush();
}

// Holds every row in memory, which is why it runs only after ReadGrouped has failed. The sink gets
// the trips in the order of Feed.Trips, not in that of stop_times.txt.
void ReadScattered(const TFeedArchive& Archive, const TFeed& Feed, TImportProgress* Progress, const TTripSink& Trip) {
  TStopTimeParser Parser(Feed);
  std::vector<TFeedStopTime> Rows;
  TCsvTable::Read(Archive, StopTimesFile, StopTimesColumns, [&](const TCsvRow& Row) { Rows.push_back(Parser.Parse(Row)); },
                  Progress);
  std::stable_sort(Rows.begin(), Rows.end(), [](const TFeedStopTime& Left, const TFeedStopTime& Right) {
    return Left.Trip != Right.Trip ? Left.Trip < Right.Trip : Left.Sequence < Right.Sequence;
  });
  for (std::size_t Begin = 0; Begin < Rows.size();) {
    // Finds the end of the run of rows that share a trip; the sort above guarantees that each trip
    // forms exactly one run.
    std::size_t End = Begin;
    while (End < Rows.size() && Rows[End].Trip == Rows[Begin].Trip) ++End;
    const std::span<const TFeedStopTime> TripRows(Rows.data() + Begin, End - Begin);
    CheckTimesGoOn(Feed, TripRows);
    Trip(TripRows);
    Begin = End;
  }
}

}  // namespace

bool TFeedService::RunsOn(const QDate& Date) const {
  // An exception outranks the weekly pattern, and the first one listed for the day decides. A
  // service without a calendar therefore runs on its added days alone.
  for (const auto& [Day, Added] : Exceptions)
    if (Day == Date) return Added;
  // Qt numbers Monday 1 to Sunday 7, so a Wednesday shifts by 2 and tests bit 2. Start and End
  // both belong to the period.
  return HasCalendar && Date >= Start && Date <= End && (Weekdays >> (Date.dayOfWeek() - 1) & 1) != 0;
}

TFeed ReadFeed(const TFeedArchive& Archive, TImportWarnings& Warnings, TImportProgress* Progress) {
  return TFeedReader(Archive, Warnings, Progress).Read();
}

void ReadStopTimes(const TFeedArchive& Archive, const TFeed& Feed, TImportProgress* Progress, const TTripSink& Trip,
                   const std::function<void()>& Restart) {
  try {
    ReadGrouped(Archive, Feed, Progress, Trip);
  } catch (const TScattered&) {
    // The sink may already hold trips from the first pass, and the second pass delivers every trip
    // again, so Restart must discard them first. Other exceptions, feed errors among them, pass
    // through without a second attempt.
    Restart();
    ReadScattered(Archive, Feed, Progress, Trip);
  }
}

std::string RouteLabel(const TFeedRoute& Route) {
  // The short name is preferred, then the long one. The id is the last resort and is not empty for
  // a route that was read, since Insert refuses empty ids.
  return NameText(!Route.ShortName.empty() ? Route.ShortName : !Route.LongName.empty() ? Route.LongName : Route.Id);
}

}  // namespace varnak
