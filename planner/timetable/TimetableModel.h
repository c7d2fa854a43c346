#pragma once
// The timetables laid out for the connection search. A model is built once
// from the database (planner/data/ModelBuilder.h), never changed after, and
// read by any number of searches on any number of threads at once
// (TEarliestArrival); a new version of the timetables is a new model, and an
// old one lives as long as someone holds it (TModelPointer).
//
// Numbers, each dense from 0 and each a type of its own (ModelNumber.h):
//   town     in the order of "SELECT DISTINCT town FROM routestowns", which
//            is the order of the search's tie-breaks; names are routestowns'
//            town texts (column names, blanks already underscores)
//   route    in the order routestowns is read (by route name)
//   run      a row of a route table; a route's runs are numbered together,
//            in the order of its rows (rowid)
//   vehicle  a distinct VEHICLE text: runs with equal texts share it
//   edge     a route edge, from a town of a route to a later town of the
//            same route, in the route's direction: to the next town always,
//            and to each later town that some run reaches directly from it
//            while leaving every town between blank (an express edge).
//            Edges are grouped by start town (town 0's first), and a town's
//            edges are in the order of the town graph's edges: by route,
//            then by start and end position along the route.
// An edge's runs are the runs of its route that have a time at both of its
// towns and none at the towns between; where no run skips a town there are
// no express edges and the edges are those of consecutive towns.
//
// Arrays (TModelArrays): every field is a flat array of plain values, so a
// model can be written to a file and read back array by array (ForEachArray)
// and checked whole before it is searched (TTimetableModel::Check).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "planner/query/Clock.h"
#include "planner/query/RunChoice.h"
#include "planner/timetable/ModelNumber.h"
#include "platform/Exception.h"
#include "planner/timetable/RunDays.h"

namespace varnak {


// One run along one edge: 8 bytes. Departure and Arrival are minutes since
// midnight at the edge's two towns; an Arrival below the Departure is on the
// next day (no run takes a day or more along one edge). The run's number and
// its weekdays at the start town share the last word.
struct TEdgeRun {
  std::uint16_t Departure;
  std::uint16_t Arrival;
  std::uint32_t RunAndDays;  // run number << DaysBits | weekday bits

  static constexpr int DaysBits = 7;
  static constexpr std::uint32_t MaxRun = (std::uint32_t{1} << (32 - DaysBits)) - 1;
  TRunNumber Run() const noexcept { return TRunNumber{RunAndDays >> DaysBits}; }
  TDays Days() const noexcept { return static_cast<TDays>(RunAndDays & EveryDay); }
  int Travel() const noexcept { return TravelMinutes(Departure, Arrival); }
};
static_assert(sizeof(TEdgeRun) == 8);

// Flags of an edge.
enum : std::uint16_t {
  // Some run of the edge arrives later than a run that leaves after it (or
  // in the same minute and arrives sooner): the first run that leaves is
  // then not always the first that arrives.
  EdgeOvertaking = 1,
  // The edge skips towns of its route.
  EdgeExpress = 2,
};

struct TModelEdge {
  TTownNumber FromTown;
  TTownNumber ToTown;
  TRouteNumber Route;
  // The edge's runs are Runs[FirstRun .. FirstRun + RunCount), by
  // departure, then by travel time, then by run number (row order).
  std::uint32_t FirstRun;
  std::uint32_t RunCount;
  // Positions of the two towns along the route (from 0).
  std::uint16_t FromStop;
  std::uint16_t ToStop;
  std::uint16_t Flags;
  // The least travel time of its runs (minutes from departure to arrival):
  // no run costs less from any clock time. NoRuns for an edge without runs.
  std::uint16_t LeastTravel = NoRuns;

  static constexpr std::uint16_t NoRuns = 0xFFFF;
};
static_assert(sizeof(TModelEdge) == 28);

// The arrays of a model, as owned vectors (TOwned, filled by the builder) or
// as views (TViewed, what a model reads). A text list is a byte array and
// the positions where each text begins, with one more position at the end:
// text i is Bytes[Begin[i] .. Begin[i + 1]).
inline constexpr std::size_t HoursPerEdge = 25;

template <class T>
using TOwned = std::vector<T>;
template <class T>
using TViewed = std::span<const T>;

template <template <class> class TArray>
struct TModelArraysOf {
  // Towns: names, and the town numbers in byte order of their names.
  TArray<char> TownNameBytes;
  TArray<std::uint32_t> TownNameBegin;   // TownCount + 1
  TArray<TTownNumber> TownsByName;       // TownCount
  // Edges of town t: Edges[TownEdgeBegin[t] .. TownEdgeBegin[t + 1]).
  TArray<std::uint32_t> TownEdgeBegin;   // TownCount + 1
  TArray<TModelEdge> Edges;              // EdgeCount
  TArray<TEdgeRun> Runs;                 // every edge's runs, edge by edge
  // Where each hour's runs of an edge begin: EdgeHourRuns[e * 25 + h] is
  // the position in Runs of edge e's first run leaving at h:00 or later
  // (its end for none), h from 0 to 24; the next departure is then found
  // among one hour's runs.
  TArray<std::uint32_t> EdgeHourRuns;    // EdgeCount * HoursPerEdge
  // Runs: the vehicle of each.
  TArray<TVehicleNumber> RunVehicle;     // RunCount
  TArray<char> VehicleBytes;
  TArray<std::uint32_t> VehicleBegin;    // VehicleCount + 1
  // Routes: names, towns in order, runs, and whether the table could be
  // read (1) or not (0: the route has no runs).
  TArray<char> RouteNameBytes;
  TArray<std::uint32_t> RouteNameBegin;  // RouteCount + 1
  TArray<std::uint32_t> RouteTownBegin;  // RouteCount + 1
  TArray<TTownNumber> RouteTowns;
  TArray<TRunNumber> RouteFirstRun;      // RouteCount + 1
  TArray<std::uint8_t> RouteReadable;    // RouteCount

  // Calls Visit(Name, Array) for every array above, in this order.
  template <class TModelArrays, class TVisit>
  static void ForEachArray(TModelArrays& Arrays, TVisit&& Visit) {
    Visit("TownNameBytes", Arrays.TownNameBytes);
    Visit("TownNameBegin", Arrays.TownNameBegin);
    Visit("TownsByName", Arrays.TownsByName);
    Visit("TownEdgeBegin", Arrays.TownEdgeBegin);
    Visit("Edges", Arrays.Edges);
    Visit("Runs", Arrays.Runs);
    Visit("EdgeHourRuns", Arrays.EdgeHourRuns);
    Visit("RunVehicle", Arrays.RunVehicle);
    Visit("VehicleBytes", Arrays.VehicleBytes);
    Visit("VehicleBegin", Arrays.VehicleBegin);
    Visit("RouteNameBytes", Arrays.RouteNameBytes);
    Visit("RouteNameBegin", Arrays.RouteNameBegin);
    Visit("RouteTownBegin", Arrays.RouteTownBegin);
    Visit("RouteTowns", Arrays.RouteTowns);
    Visit("RouteFirstRun", Arrays.RouteFirstRun);
    Visit("RouteReadable", Arrays.RouteReadable);
  }

  // Times stored in the route tables that were read (non-empty TIME cells).
  std::uint64_t StopTimes = 0;
};
using TModelArrays = TModelArraysOf<TOwned>;
using TModelView = TModelArraysOf<TViewed>;

class TTimetableModel;
using TModelPointer = std::shared_ptr<const TTimetableModel>;

class TTimetableModel {
public:
  // A model that owns Arrays. Raises EModelDamaged (see Check) when they do
  // not hold together.
  explicit TTimetableModel(TModelArrays Arrays);
  // A model that reads View, whose bytes Owner keeps alive (a mapped file,
  // say) for as long as the model lives. Raises EModelDamaged (see Check).
  TTimetableModel(const TModelView& View, std::shared_ptr<const void> Owner);
  TTimetableModel(const TTimetableModel&) = delete;
  TTimetableModel& operator=(const TTimetableModel&) = delete;

  // Raises EModelDamaged, naming the array, unless every array has its
  // length, every begin list rises from 0 to its array's end, every number
  // names an element that exists, each edge joins the towns of its route's
  // stops, its runs are runs of its route and lie in Runs in their order
  // with the least travel it names, and every time is below a day: so that no search reads
  // outside the arrays. The constructors call it.
  void Check() const;

  const TModelView& Arrays() const noexcept { return FView; }

  std::uint32_t TownCount() const noexcept { return static_cast<std::uint32_t>(FView.TownsByName.size()); }
  std::uint32_t EdgeCount() const noexcept { return static_cast<std::uint32_t>(FView.Edges.size()); }
  std::uint32_t RouteCount() const noexcept { return static_cast<std::uint32_t>(FView.RouteReadable.size()); }
  std::uint32_t RunCount() const noexcept { return static_cast<std::uint32_t>(FView.RunVehicle.size()); }
  std::uint64_t StopTimes() const noexcept { return FView.StopTimes; }
  // Bytes of all arrays.
  std::size_t MemoryBytes() const noexcept;

  // The views below point into the model and stay valid while it lives.
  // REQUIRES for each: the number is below its count (raises
  // quillet::EInvalidIndex).
  std::string_view TownName(TTownNumber Town) const;
  // The town whose name is exactly Name (bytes compared); none when there
  // is no such town.
  std::optional<TTownNumber> FindTown(std::string_view Name) const noexcept;
  std::span<const TModelEdge> EdgesFrom(TTownNumber Town) const;
  const TModelEdge& Edge(TEdgeNumber Edge) const;
  std::span<const TEdgeRun> RunsOf(TEdgeNumber Edge) const;
  TVehicleNumber VehicleOfRun(TRunNumber Run) const;
  std::string_view VehicleText(TVehicleNumber Vehicle) const;
  std::string_view RouteName(TRouteNumber Route) const;
  std::span<const TTownNumber> RouteTownsOf(TRouteNumber Route) const;
  // The routes whose tables could not be read, in route order.
  std::vector<TRouteNumber> UnreadableRoutes() const;

  // The run that a traveller at Edge's start town at clock time Time
  // (minutes since midnight) on weekday Day (letter or blank) takes along
  // it: among the runs leaving at or after Time whose days at the start
  // town hold Day, the one that arrives first; when there is none, among
  // the runs whose days hold the first of the next DaysWaited weekdays
  // that has some, the one that arrives first counted from that day's
  // midnight (DaysLater). Equal arrivals: the earlier departure, then the
  // earlier row. Found is false when there is none within the week.
  // The choice's Run is the run's number (VehicleOfRun names its vehicle).
  // REQUIRES: Edge < EdgeCount (raises quillet::EInvalidIndex), 0 <= Time <
  // 1440, Day a weekday letter or a blank (raises quillet::EConvertError).
  TRunChoice NextDeparture(TEdgeNumber Edge, int Time, char Day) const;
  // The same for the day bits of Day (DayBits), for callers that ask many
  // edges on one day. REQUIRES: Edge is one of this model's edges, 0 <=
  // Time < 1440 (unchecked).
  TRunChoice NextDeparture(const TModelEdge& Edge, int Time, TDays Today) const noexcept;

private:
  std::shared_ptr<const void> FOwner;
  TModelView FView;
};

// A model whose arrays do not hold together (a damaged file, a faulty
// builder).
using quillet::Exception;
QUILLET_EXCEPTION(EModelDamaged, Exception)

}  // namespace varnak
