/*
 * Turns a feed's trips into planned routes and their runs. PlanImport has ReadStopTimes hand over
 * the rows of one trip at a time; PlanTrip gives them times, joins stops into towns, splits the
 * sequence into parts and finds or creates a route for each part. It then appends one run per
 * offset to the routes. FPlan collects the result, while the maps and sets beside it keep routes,
 * names and vehicles distinct across trips. Finish sorts and counts and then moves the plan out,
 * so it must be the last call on a planner.
 */
#include "planner/gtfs/RoutePlan.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/GtfsValues.h"

namespace varnak {

namespace {

constexpr std::int32_t SecondsPerDay = 86400;

// Rounds down where plain division rounds toward zero: -600 by 86400 gives -1, not 0. DayTime
// relies on this to stay within 0 to 86399, so -600 becomes 85800, which is 23:50.
std::int32_t FloorDiv(std::int32_t Value, std::int32_t By) {
  return Value / By - (Value % By != 0 && (Value < 0) != (By < 0) ? 1 : 0);
}
std::int32_t DayTime(std::int32_t Seconds) { return Seconds - FloorDiv(Seconds, SecondsPerDay) * SecondsPerDay; }

// One stop of a trip, after its times are known.
struct TTripStop {
  std::uint32_t Town;
  std::int32_t Time, Arrival;
  float Distance;
};

class TPlanner {
public:
  // Keeps references to its arguments, so they must outlive the planner.
  TPlanner(const TFeed& Feed, const TFeedTowns& Towns, const std::vector<TDays>& ServiceDays)
      : FFeed(Feed), FTowns(Towns), FServiceDays(ServiceDays), FFrequencies(Feed.Trips.size()) {
    // Groups the frequency entries by trip once, so that Offsets need not search the whole list
    // for each trip.
    for (std::size_t Entry = 0; Entry < Feed.Frequencies.size(); ++Entry)
      FFrequencies[Feed.Frequencies[Entry].Trip].push_back(static_cast<std::uint32_t>(Entry));
  }

  // Plans the trip whose stop times are Rows.
  void PlanTrip(std::span<const TFeedStopTime> Rows) {
    // Rows must not be empty and must belong to one trip, as the first row alone decides which.
    const TFeedTrip& Trip = FFeed.Trips[Rows.front().Trip];
    const TDays Days = FServiceDays[Trip.Service];
    if (Days == 0) {
      Warn("trips skipped: their service runs on no day of the week", Trip, "has no day in the week");
      return;
    }
    std::vector<TTripStop> Stops;
    if (!TimedStops(Trip, Rows, Stops)) return;
    // Relies on TimedStops having cut the ends: the first and the last stop are timed, so each gap
    // has a timed stop on both sides.
    Interpolate(Stops);
    const std::vector<TTripStop> Towns = TownStops(Stops);
    if (Towns.size() < 2) {
      Warn("trips skipped: fewer than two towns", Trip, "stops in one town only");
      return;
    }
    const std::vector<std::pair<std::size_t, std::size_t>> Parts = SplitParts(Towns);
    std::vector<std::uint32_t> PartRoutes;
    // Indexes are kept rather than references, because adding a route can move the others in
    // memory. A trip can use one route twice: the towns A B A B split into A B, B A and A B, and
    // the first and third part share a route.
    for (const auto& [First, Last] : Parts) PartRoutes.push_back(RouteFor(Trip, Towns, First, Last));
    for (const std::int32_t Offset : Offsets(Rows.front().Trip, Towns.front().Time)) {
      // Made once per run and outside the loop over the parts, so that each part carries the same
      // vehicle.
      const std::uint32_t Vehicle = NewVehicle(FFeed.Routes[Trip.Route], Towns.front().Time + Offset);
      for (std::size_t Part = 0; Part < Parts.size(); ++Part) {
        TPlannedRoute& Route = FPlan.Routes[PartRoutes[Part]];
        const std::int32_t First = Towns[Parts[Part].first].Time + Offset;
        Route.Vehicles.push_back(Vehicle);
        // A part that starts at 25:10 has First 90600, which moves the days by one. Each part
        // counts from its own first time, so a later part of an overnight run can move when the
        // first does not. The double remainder keeps the shift within 0 to 6 even for a negative
        // time.
        Route.Days.push_back(ShiftDays(Days, (FloorDiv(First, SecondsPerDay) % 7 + 7) % 7));
        Route.FirstTimes.push_back(First);
        // Appends exactly one time per town of the route, which SortRuns relies on to find a run's
        // times. The town where two parts meet gets the same time in both.
        for (std::size_t Town = Parts[Part].first; Town <= Parts[Part].second; ++Town)
          Route.Times.push_back(DayTime(Towns[Town].Time + Offset));
      }
    }
  }

  TImportPlan Finish() {
    // For each town, the feed routes that serve it, with repeats where several planned routes come
    // from one feed route. An empty list marks a town that no route uses.
    std::vector<std::vector<std::uint32_t>> Serving(FTowns.Count());
    for (TPlannedRoute& Route : FPlan.Routes) {
      for (const std::uint32_t Town : Route.Towns) Serving[Town].push_back(Route.FeedRoute);
      SortRuns(Route);
      FPlan.Runs += Route.RunCount();
      FPlan.StopTimes += Route.Times.size();
    }
    FPlan.Towns = static_cast<std::size_t>(
        std::count_if(Serving.begin(), Serving.end(), [](const auto& Routes) { return !Routes.empty(); }));
    FPlan.TownNames = TownNames(FFeed, FTowns, Serving);
    // FPlan is a member, so without the move the return would copy the whole plan.
    return std::move(FPlan);
  }

private:
  void Warn(const QString& Kind, const TFeedTrip& Trip, const QString& What) {
    FPlan.Warnings.Add(Kind, FeedPlace("trips.txt", Trip.Line, "trip " + QuotedField(*Trip.Id) + ' ' + What));
  }

  // The trip's stops from its first to its last timed one; false (with a
  // warning) when fewer than two are timed.
  bool TimedStops(const TFeedTrip& Trip, std::span<const TFeedStopTime> Rows, std::vector<TTripStop>& Stops) {
    const std::size_t Begin = 0, End = Rows.size();
    const auto Timed = [&](std::size_t Row) { return Rows[Row].Arrival != NoSeconds || Rows[Row].Departure != NoSeconds; };
    // Narrows [First, Last) from both sides to the timed rows. With no timed row at all the two
    // meet at End and the count below stays 0.
    std::size_t First = Begin, Last = End;
    while (First < End && !Timed(First)) ++First;
    while (Last > First && !Timed(Last - 1)) --Last;
    std::size_t Count = 0;
    for (std::size_t Row = First; Row < Last; ++Row) Count += Timed(Row) ? 1 : 0;
    if (Count < 2) {
      Warn("trips skipped: fewer than two timed stops", Trip, "has fewer than two timed stops");
      return false;
    }
    if (First != Begin || Last != End)
      Warn("untimed stops at a trip's ends (dropped)", Trip, "starts or ends with stops without times");
    for (std::size_t Row = First; Row < Last; ++Row) {
      const TFeedStopTime& Time = Rows[Row];
      const std::int32_t Arrival = Time.Arrival != NoSeconds ? Time.Arrival : Time.Departure;
      const std::int32_t Departure = Time.Departure != NoSeconds ? Time.Departure : Time.Arrival;
      // The last stop takes its arrival, since the trip does not depart from there.
      Stops.push_back(TTripStop{FTowns.TownOfStop[Time.Stop], Row + 1 == Last ? Arrival : Departure, Arrival,
                                Time.Distance});
    }
    return true;
  }

  // Fills the untimed stops between timed ones: by distance travelled where
  // both timed stops and the stop have it, else evenly.
  static void Interpolate(std::vector<TTripStop>& Stops) {
    // Previous is the last timed stop passed. When Next reaches another one, the stops between
    // them are filled.
    std::size_t Previous = 0;
    for (std::size_t Next = 1; Next < Stops.size(); ++Next) {
      if (Stops[Next].Time == NoSeconds) continue;
      const TTripStop &From = Stops[Previous], &To = Stops[Next];
      for (std::size_t Stop = Previous + 1; Stop < Next; ++Stop) {
        // Two untimed stops between 08:00 and 08:30 get shares of 1/3 and 2/3, so 08:10 and 08:20.
        double Share = double(Stop - Previous) / double(Next - Previous);
        const float Distance = Stops[Stop].Distance;
        // The last condition also prevents a division by zero. With distances 0, 1 and 4 the
        // middle stop gets a share of 0.25, so 08:07:30 between 08:00 and 08:30. The clamp keeps a
        // stop whose distance lies outside the range between its neighbours' times.
        if (!std::isnan(Distance) && !std::isnan(From.Distance) && !std::isnan(To.Distance) &&
            To.Distance > From.Distance)
          Share = std::clamp(double(Distance - From.Distance) / double(To.Distance - From.Distance), 0.0, 1.0);
        Stops[Stop].Time = From.Time + static_cast<std::int32_t>(std::lround(Share * (To.Time - From.Time)));
        Stops[Stop].Arrival = Stops[Stop].Time;
      }
      Previous = Next;
    }
  }

  // Consecutive stops in one town as one: its time is the departure from
  // the last of them, or at the trip's end the arrival at the first.
  static std::vector<TTripStop> TownStops(const std::vector<TTripStop>& Stops) {
    std::vector<TTripStop> Towns;
    bool Joined = false;
    for (const TTripStop& Stop : Stops) {
      Joined = !Towns.empty() && Towns.back().Town == Stop.Town;
      if (Joined)
        Towns.back().Time = Stop.Time;
      else
        Towns.push_back(Stop);
    }
    // Joined still tells about the last stop here. If the trip ends with two stops in a town,
    // reached at 09:00 and 09:05, the town gets 09:00, because Arrival is still that of the first.
    // A single last stop already has its arrival as Time.
    if (Joined) Towns.back().Time = Towns.back().Arrival;
    return Towns;
  }

  // The parts [first, last] of a town sequence that visit no town twice
  // and hold at most MaxRouteTowns towns; each part after the first starts
  // at the town where the one before ends.
  static std::vector<std::pair<std::size_t, std::size_t>> SplitParts(const std::vector<TTripStop>& Towns) {
    // The towns A B C B D give A B C and C B D. TownStops has made neighbours differ, so with two
    // or more towns given, each part has at least two.
    std::vector<std::pair<std::size_t, std::size_t>> Parts;
    std::unordered_set<std::uint32_t> Seen{Towns[0].Town};
    std::size_t First = 0;
    for (std::size_t Town = 1; Town < Towns.size(); ++Town) {
      const bool Repeated = !Seen.insert(Towns[Town].Town).second;
      // At this point the part holds Town - First towns without the current one, so it closes
      // exactly when it is full.
      if (Repeated || Town - First == static_cast<std::size_t>(MaxRouteTowns)) {
        Parts.emplace_back(First, Town - 1);
        First = Town - 1;
        // The new part already holds two towns, the shared one and the current one, and both must
        // count as seen.
        Seen = {Towns[First].Town, Towns[Town].Town};
      }
    }
    Parts.emplace_back(First, Towns.size() - 1);
    return Parts;
  }

  std::uint32_t RouteFor(const TFeedTrip& Trip, const std::vector<TTripStop>& Towns, std::size_t First,
                         std::size_t Last) {
    // The separators keep route 1 with direction 12 apart from route 11 with direction 2. Town
    // numbers go in as four raw bytes each and need none.
    std::string Key = std::to_string(Trip.Route) + '\0' + std::to_string(Trip.Direction) + '\0';
    for (std::size_t Town = First; Town <= Last; ++Town)
      Key.append(reinterpret_cast<const char*>(&Towns[Town].Town), sizeof(std::uint32_t));
    // The index stored is the one the new route will get, so the route must be appended below
    // before another is looked up.
    const auto [Found, Added] = FRouteByKey.emplace(std::move(Key), static_cast<std::uint32_t>(FPlan.Routes.size()));
    if (!Added) return Found->second;
    TPlannedRoute Route;
    Route.Name = NewRouteName(Trip);
    Route.FeedRoute = Trip.Route;
    for (std::size_t Town = First; Town <= Last; ++Town) Route.Towns.push_back(Towns[Town].Town);
    FPlan.Routes.push_back(std::move(Route));
    return Found->second;
  }

  QString NewRouteName(const TFeedTrip& Trip) {
    QString Base = QString::fromStdString(RouteLabel(FFeed.Routes[Trip.Route]));
    const std::string Direction = NameText(FFeed.Directions[Trip.Direction]);
    if (!Direction.empty()) Base += ' ' + QString::fromStdString(Direction);
    // SQLite keeps names that begin with sqlite_ for itself.
    if (SqlNameKey(Base).startsWith("sqlite_")) Base = "route " + Base;
    // Counts per exact Base, so the usual next number is found at once. Bases that differ only in
    // case have separate counters, and the search in FRouteNames then moves on: after "Ada 1",
    // "ADA" becomes "ADA 2".
    int& Counter = FRouteCounters[Base];
    QString Name;
    do Name = Base + ' ' + QString::number(++Counter);
    while (FRouteNames.contains(SqlNameKey(Name)));
    FRouteNames.insert(SqlNameKey(Name));
    return Name;
  }

  std::uint32_t NewVehicle(const TFeedRoute& Route, std::int32_t FirstTime) {
    char Clock[9];
    FormatStoredTime(DayTime(FirstTime), Clock);
    // The first five characters of HH:MM:SS are HH:MM.
    const std::string Base = RouteLabel(Route) + ' ' + std::string(Clock, 5);
    std::string Vehicle = Base;
    if (FVehicles.count(Vehicle) != 0) {
      // Counters only for the texts that repeat, which are few.
      int& Counter = FVehicleCounters[Base];
      // The first repeat gets 2, as the text without a number counts as the first. The loop goes
      // on because another route's label may already have produced the same text.
      do Vehicle = Base + ' ' + std::to_string(++Counter + 1);
      while (FVehicles.count(Vehicle) != 0);
    }
    // The deque never moves its texts, so the set may view them.
    FVehicles.insert(FPlan.Vehicles.emplace_back(std::move(Vehicle)));
    return static_cast<std::uint32_t>(FPlan.Vehicles.size() - 1);
  }

  // The shifts of the trip's times for each of its runs: one run unshifted,
  // or one per departure of its frequencies.
  std::vector<std::int32_t> Offsets(std::uint32_t Trip, std::int32_t FirstTime) const {
    if (FFrequencies[Trip].empty()) return {0};
    std::vector<std::int32_t> Result;
    for (const std::uint32_t Entry : FFrequencies[Trip]) {
      const TFeedFrequency& Frequency = FFeed.Frequencies[Entry];
      // End itself is excluded: 08:00 to 09:00 every 1800 seconds gives 08:00 and 08:30. For a
      // trip that first leaves at 07:50 the offsets are then 600 and 2400. Headway must be
      // positive for the loop to end.
      for (std::int32_t Start = Frequency.Start; Start < Frequency.End; Start += Frequency.Headway)
        Result.push_back(Start - FirstTime);
    }
    return Result;
  }

  static void SortRuns(TPlannedRoute& Route) {
    // Sorts run numbers instead of the runs, because a run is spread over four containers that
    // must keep the same order. Runs with equal first times stay in the order they were planned.
    std::vector<std::size_t> Order(Route.RunCount());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](std::size_t Left, std::size_t Right) { return Route.FirstTimes[Left] < Route.FirstTimes[Right]; });
    if (std::is_sorted(Order.begin(), Order.end())) return;
    // The times of run R lie from R * Width up to (R + 1) * Width; with three towns, run 2 has the
    // entries 6 to 8.
    const std::size_t Width = Route.Towns.size();
    TPlannedRoute Sorted;
    for (const std::size_t Run : Order) {
      Sorted.Vehicles.push_back(Route.Vehicles[Run]);
      Sorted.Days.push_back(Route.Days[Run]);
      Sorted.FirstTimes.push_back(Route.FirstTimes[Run]);
      Sorted.Times.insert(Sorted.Times.end(), Route.Times.begin() + std::ptrdiff_t(Run * Width),
                          Route.Times.begin() + std::ptrdiff_t((Run + 1) * Width));
    }
    Route.Vehicles = std::move(Sorted.Vehicles);
    Route.Days = std::move(Sorted.Days);
    Route.FirstTimes = std::move(Sorted.FirstTimes);
    Route.Times = std::move(Sorted.Times);
  }

  const TFeed& FFeed;
  const TFeedTowns& FTowns;
  const std::vector<TDays>& FServiceDays;
  std::vector<std::vector<std::uint32_t>> FFrequencies;  // per trip
  TImportPlan FPlan;
  std::unordered_map<std::string, std::uint32_t> FRouteByKey;
  QHash<QString, int> FRouteCounters;
  QSet<QString> FRouteNames;
  // Views into the texts of FPlan.Vehicles, so a text there must not be changed or removed while
  // planning goes on.
  std::unordered_set<std::string_view> FVehicles;
  std::unordered_map<std::string, int> FVehicleCounters;
};

}  // namespace

TImportPlan PlanImport(const TFeedArchive& Archive, const TFeed& Feed, const TFeedTowns& Towns,
                       const std::vector<TDays>& ServiceDays, TImportProgress* Progress) {
  // The optional allows a fresh start: the second callback replaces the planner, dropping its
  // routes, warnings and counters. Assignment would not work, as the class has reference members.
  // Both callbacks reach the planner through the optional and so see the new one.
  std::optional<TPlanner> Planner(std::in_place, Feed, Towns, ServiceDays);
  ReadStopTimes(
      Archive, Feed, Progress, [&](std::span<const TFeedStopTime> Rows) { Planner->PlanTrip(Rows); },
      [&] { Planner.emplace(Feed, Towns, ServiceDays); });
  return Planner->Finish();
}

}  // namespace varnak
