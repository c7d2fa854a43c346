#include "planner/timetable/JourneyTimetable.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

// One run's stops, gathered from its edges.
struct TWholeRun {
  std::uint32_t FirstStop = 0, StopCount = 0;
  TDays Days = 0;
  TRouteNumber Route = 0;
};

struct TRuns {
  std::vector<TWholeRun> Runs;
  std::vector<TTownNumber> Towns;
  std::vector<int> Minutes;  // since midnight of the day the run starts
};

// The minute at or after Previous that shows clock minutes Clock.
int NextAt(int Previous, int Clock) {
  return Previous + (Clock - Previous % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
}

// Items 0 .. Items - 1 counted out by key, in their order within each key:
// calls Place(Item, Position) for every item, in item order, and returns
// where each key's items begin (Keys + 1 entries, the last Items).
// REQUIRES: KeyOf(Item) < Keys.
template <class TKeyOf, class TPlace>
std::vector<std::uint32_t> CountOut(std::size_t Items, std::size_t Keys, const TKeyOf& KeyOf,
                                    const TPlace& Place) {
  std::vector<std::uint32_t> Begin(Keys + 1, 0);
  for (std::size_t Item = 0; Item < Items; ++Item) ++Begin[KeyOf(Item) + 1];
  std::partial_sum(Begin.begin(), Begin.end(), Begin.begin());
  std::vector<std::uint32_t> Fill(Begin.begin(), Begin.end() - 1);
  for (std::size_t Item = 0; Item < Items; ++Item) Place(Item, Fill[KeyOf(Item)]++);
  return Begin;
}

// The numbers of each route's edges, route by route.
struct TRouteEdges {
  std::vector<std::uint32_t> Begin;  // RouteCount + 1
  std::vector<TEdgeNumber> Edges;
};

TRouteEdges EdgesByRoute(const TTimetableModel& Model) {
  const auto& Edges = Model.Arrays().Edges;
  TRouteEdges Result{{}, std::vector<TEdgeNumber>(Edges.size())};
  Result.Begin = CountOut(
      Edges.size(), Model.RouteCount(), [&](std::size_t Edge) { return Edges[Edge].Route; },
      [&](std::size_t Edge, std::uint32_t At) { Result.Edges[At] = static_cast<TEdgeNumber>(Edge); });
  return Result;
}

// One run along one edge, placed at the position of the edge's start town
// along the route.
struct TPiece {
  TTownNumber From, To;
  std::uint16_t Departure, Arrival;
  TDays Days;
  bool Placed;
};

// The pieces of Route's runs: run by run (from the route's first), each
// run's pieces by position along the route. An edge's run serves both its
// towns and none between, so a run's pieces in that order chain its stops.
void PlacePieces(const TTimetableModel& Model, TRouteNumber Route, const TRouteEdges& ByRoute,
                 std::vector<TPiece>& Pieces) {
  const auto& Arrays = Model.Arrays();
  const std::size_t Stops = Model.RouteTownsOf(Route).size();
  const TRunNumber FirstRun = Arrays.RouteFirstRun[Route];
  Pieces.assign((Arrays.RouteFirstRun[Route + 1] - FirstRun) * Stops, TPiece{});
  for (std::uint32_t At = ByRoute.Begin[Route]; At < ByRoute.Begin[Route + 1]; ++At) {
    const TModelEdge& Edge = Arrays.Edges[ByRoute.Edges[At]];
    for (const TEdgeRun& Run : Model.RunsOf(ByRoute.Edges[At]))
      Pieces[(Run.Run() - FirstRun) * Stops + Edge.FromStop] = {Edge.FromTown, Edge.ToTown, Run.Departure,
                                                                Run.Arrival,   Run.Days(),  true};
  }
}

// Run's stops from its pieces (Pieces: its places along the route).
void ChainPieces(TRunNumber Run, TRouteNumber Route, std::span<const TPiece> Pieces, TRuns& Result) {
  TWholeRun& Whole = Result.Runs[Run];
  int Minute = 0;
  for (const TPiece& Piece : Pieces) {
    if (!Piece.Placed) continue;
    if (Whole.StopCount == 0) {
      Whole = {static_cast<std::uint32_t>(Result.Towns.size()), 1, Piece.Days, Route};
      Minute = Piece.Departure;
      Result.Towns.push_back(Piece.From);
      Result.Minutes.push_back(Minute);
    }
    Minute = NextAt(Minute, Piece.Arrival);
    Result.Towns.push_back(Piece.To);
    Result.Minutes.push_back(Minute);
    ++Whole.StopCount;
  }
}

// Every run's stops, route by route: each run's pieces are placed by their
// position along the route, then chained.
TRuns GatherRuns(const TTimetableModel& Model) {
  const auto& Arrays = Model.Arrays();
  const TRouteEdges ByRoute = EdgesByRoute(Model);
  TRuns Result;
  Result.Runs.resize(Model.RunCount());
  Result.Towns.reserve(Arrays.Runs.size() + Model.RunCount());
  Result.Minutes.reserve(Arrays.Runs.size() + Model.RunCount());
  std::vector<TPiece> Pieces;
  for (TRouteNumber Route = 0; Route < Model.RouteCount(); ++Route) {
    PlacePieces(Model, Route, ByRoute, Pieces);
    const std::size_t Stops = Model.RouteTownsOf(Route).size();
    for (TRunNumber Run = Arrays.RouteFirstRun[Route]; Run < Arrays.RouteFirstRun[Route + 1]; ++Run)
      ChainPieces(Run, Route, std::span(Pieces).subspan((Run - Arrays.RouteFirstRun[Route]) * Stops, Stops),
                  Result);
  }
  return Result;
}

// A run that some run may go on as: where and when it starts.
struct TStart {
  TVehicleNumber Vehicle;
  TTownNumber Town;
  int Minute;
  TRunNumber Run;

  auto Key() const noexcept { return std::tie(Vehicle, Town, Minute, Run); }
  bool operator<(const TStart& Other) const noexcept { return Key() < Other.Key(); }
};

// Every run of two stops or more, by vehicle, start town, first minute, run;
// vehicle v's are [Begin[v], Begin[v + 1]).
struct TStarts {
  std::vector<TStart> Starts;
  std::vector<std::uint32_t> Begin;  // VehicleCount + 1
};

// Counted out vehicle by vehicle, then each vehicle's sorted.
TStarts StartsOf(const TTimetableModel& Model, const TRuns& Runs) {
  std::vector<TStart> InRunOrder;
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount >= 2)
      InRunOrder.push_back(
          {Model.VehicleOfRun(Run), Runs.Towns[Whole.FirstStop], Runs.Minutes[Whole.FirstStop], Run});
  }
  TStarts Result{std::vector<TStart>(InRunOrder.size()), {}};
  Result.Begin = CountOut(
      InRunOrder.size(), Model.Arrays().VehicleBegin.size() - 1,
      [&](std::size_t Start) { return InRunOrder[Start].Vehicle; },
      [&](std::size_t Start, std::uint32_t At) { Result.Starts[At] = InRunOrder[Start]; });
  for (std::size_t Vehicle = 0; Vehicle + 1 < Result.Begin.size(); ++Vehicle)
    std::sort(Result.Starts.begin() + Result.Begin[Vehicle],
              Result.Starts.begin() + Result.Begin[Vehicle + 1]);
  return Result;
}

// GoesOnAs of every run (see the header): the first start of the run's
// vehicle at its last town, at or after its arrival's clock time, on
// another route and every weekday the run reaches the town.
std::vector<TRunNumber> Continuations(const TTimetableModel& Model, const TRuns& Runs) {
  const TStarts Starts = StartsOf(Model, Runs);
  std::vector<TRunNumber> GoesOnAs(Runs.Runs.size(), TJourneyTimetable::NoRun);
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount < 2) continue;
    const std::uint32_t Last = Whole.FirstStop + Whole.StopCount - 1;
    const int Arrival = Runs.Minutes[Last];
    const TDays DaysThere = ShiftDays(Whole.Days, Arrival / MinutesPerDay);
    const TStart Earliest{Model.VehicleOfRun(Run), Runs.Towns[Last], Arrival % MinutesPerDay, 0};
    const auto VehicleEnd = Starts.Starts.begin() + Starts.Begin[Earliest.Vehicle + 1];
    for (auto Next =
             std::lower_bound(Starts.Starts.begin() + Starts.Begin[Earliest.Vehicle], VehicleEnd, Earliest);
         Next != VehicleEnd && Next->Town == Earliest.Town; ++Next) {
      const TWholeRun& Other = Runs.Runs[Next->Run];
      if (Other.Route != Whole.Route && (Other.Days & DaysThere) == DaysThere) {
        GoesOnAs[Run] = Next->Run;
        break;
      }
    }
  }
  return GoesOnAs;
}

// Every trip, one per run of two stops or more, in run order. A trip that
// goes on as no other run is its run's stops (in Runs); the stops of the
// others are joined in JoinedTowns and JoinedMinutes.
struct TTrips {
  struct TStops {
    std::uint32_t First, Count;
    bool Joined;
  };
  const TRuns* Runs = nullptr;
  std::vector<TRunNumber> Run;
  std::vector<TDays> Days;
  std::vector<TStops> Stops;
  std::vector<TTownNumber> JoinedTowns;
  std::vector<int> JoinedMinutes;
  std::size_t StopCount = 0;  // of all trips

  std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(Run.size()); }
  std::span<const TTownNumber> TownsOf(std::uint32_t Trip) const noexcept {
    const TStops& Of = Stops[Trip];
    return {(Of.Joined ? JoinedTowns.data() : Runs->Towns.data()) + Of.First, Of.Count};
  }
  std::span<const int> MinutesOf(std::uint32_t Trip) const noexcept {
    const TStops& Of = Stops[Trip];
    return {(Of.Joined ? JoinedMinutes.data() : Runs->Minutes.data()) + Of.First, Of.Count};
  }
};

// The stops of the trip that begins with Run and goes on as other runs:
// Run's and those of the runs it goes on as. Taken: room for the runs
// taken.
TTrips::TStops JoinRuns(TRunNumber Run, const std::vector<TRunNumber>& GoesOnAs, TTrips& Trips,
                        std::vector<TRunNumber>& Taken) {
  const auto First = static_cast<std::uint32_t>(Trips.JoinedTowns.size());
  Taken.clear();
  for (TRunNumber On = Run; On != TJourneyTimetable::NoRun; On = GoesOnAs[On]) {
    if (std::find(Taken.begin(), Taken.end(), On) != Taken.end()) break;
    Taken.push_back(On);
    const TWholeRun& Whole = Trips.Runs->Runs[On];
    const int Base =
        Trips.JoinedMinutes.size() == First ? 0 : Trips.JoinedMinutes.back() / MinutesPerDay * MinutesPerDay;
    for (std::uint32_t Stop = 0; Stop < Whole.StopCount; ++Stop) {
      Trips.JoinedTowns.push_back(Trips.Runs->Towns[Whole.FirstStop + Stop]);
      Trips.JoinedMinutes.push_back(Base + Trips.Runs->Minutes[Whole.FirstStop + Stop]);
    }
  }
  return {First, static_cast<std::uint32_t>(Trips.JoinedTowns.size()) - First, true};
}

TTrips TripsOf(const TRuns& Runs, const std::vector<TRunNumber>& GoesOnAs) {
  TTrips Trips;
  Trips.Runs = &Runs;
  std::vector<TRunNumber> Taken;
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount < 2) continue;
    Trips.Run.push_back(Run);
    Trips.Days.push_back(Whole.Days);
    Trips.Stops.push_back(GoesOnAs[Run] == TJourneyTimetable::NoRun
                              ? TTrips::TStops{Whole.FirstStop, Whole.StopCount, false}
                              : JoinRuns(Run, GoesOnAs, Trips, Taken));
    Trips.StopCount += Trips.Stops.back().Count;
  }
  return Trips;
}

// For each trip the rank of its list of towns among the distinct lists, in
// lexicographic order (the order groups are laid out in).
struct TListRanks {
  std::vector<std::uint32_t> OfTrip;
  std::uint32_t Lists;
};

TListRanks TownListRanks(const TTrips& Trips) {
  const auto Bytes = [](std::span<const TTownNumber> Towns) {
    return std::string_view(reinterpret_cast<const char*>(Towns.data()), Towns.size_bytes());
  };
  std::unordered_map<std::string_view, std::uint32_t> Numbers;
  std::vector<std::uint32_t> Number(Trips.Count());
  std::vector<std::uint32_t> Example;  // a trip of each list
  for (std::uint32_t Trip = 0; Trip < Trips.Count(); ++Trip) {
    // Runs of a route mostly serve the same towns as the run before.
    if (Trip > 0 && std::ranges::equal(Trips.TownsOf(Trip), Trips.TownsOf(Trip - 1))) {
      Number[Trip] = Number[Trip - 1];
      continue;
    }
    const auto [Found, Added] = Numbers.try_emplace(Bytes(Trips.TownsOf(Trip)), Example.size());
    if (Added) Example.push_back(Trip);
    Number[Trip] = Found->second;
  }
  std::vector<std::uint32_t> Order(Example.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
    return std::ranges::lexicographical_compare(Trips.TownsOf(Example[A]), Trips.TownsOf(Example[B]));
  });
  std::vector<std::uint32_t> Rank(Order.size());
  for (std::uint32_t At = 0; At < Order.size(); ++At) Rank[Order[At]] = At;
  for (std::uint32_t& Value : Number) Value = Rank[Value];
  return {std::move(Number), static_cast<std::uint32_t>(Example.size())};
}

// A trip in the order groups are laid out in: by list of towns (its rank),
// then minutes stop by stop, then run number. Key holds the rank and the
// first minute, which settle most comparisons.
struct TOrderedTrip {
  std::uint64_t Key;  // rank << 32 | first minute
  std::uint32_t Trip;
};

// The trips by list (counted out rank by rank), then each list's by
// minutes and run number.
std::vector<TOrderedTrip> TripOrder(const TTrips& Trips) {
  const TListRanks Ranks = TownListRanks(Trips);
  std::vector<TOrderedTrip> Order(Trips.Count());
  const std::vector<std::uint32_t> Begin = CountOut(
      Trips.Count(), Ranks.Lists, [&](std::size_t Trip) { return Ranks.OfTrip[Trip]; },
      [&](std::size_t Trip, std::uint32_t At) {
        const auto Number = static_cast<std::uint32_t>(Trip);
        Order[At] = {
            std::uint64_t{Ranks.OfTrip[Trip]} << 32 | static_cast<std::uint32_t>(Trips.MinutesOf(Number)[0]),
            Number};
      });
  const auto Earlier = [&](const TOrderedTrip& A, const TOrderedTrip& B) {
    if (A.Key != B.Key) return A.Key < B.Key;
    const auto MinutesA = Trips.MinutesOf(A.Trip), MinutesB = Trips.MinutesOf(B.Trip);
    const auto Differ = std::ranges::mismatch(MinutesA, MinutesB);
    if (Differ.in1 != MinutesA.end()) return *Differ.in1 < *Differ.in2;
    return Trips.Run[A.Trip] < Trips.Run[B.Trip];
  };
  for (std::uint32_t List = 0; List < Ranks.Lists; ++List)
    std::sort(Order.begin() + Begin[List], Order.begin() + Begin[List + 1], Earlier);
  return Order;
}

bool SameTowns(const TOrderedTrip& A, const TOrderedTrip& B) { return A.Key >> 32 == B.Key >> 32; }

// Trip can follow Last in a group whose first trip is First: it reaches no
// town sooner than Last, nor a day or more after First.
bool Follows(std::span<const int> Trip, std::span<const int> First, std::span<const int> Last) {
  for (std::size_t Stop = 0; Stop < Trip.size(); ++Stop)
    if (Trip[Stop] < Last[Stop] || Trip[Stop] - First[Stop] > MinutesPerDay) return false;
  return true;
}

// Trips (of one list of towns, in order) split first fit into groups in
// which no trip overtakes another.
std::vector<std::vector<std::uint32_t>> SplitNeverOvertaking(const TTrips& Trips,
                                                             std::span<const TOrderedTrip> Ordered) {
  std::vector<std::vector<std::uint32_t>> Split;
  for (const auto [Key, Trip] : Ordered) {
    const auto Fits = std::find_if(Split.begin(), Split.end(), [&](const std::vector<std::uint32_t>& Group) {
      return Follows(Trips.MinutesOf(Trip), Trips.MinutesOf(Group.front()), Trips.MinutesOf(Group.back()));
    });
    if (Fits == Split.end())
      Split.push_back({Trip});
    else
      Fits->push_back(Trip);
  }
  return Split;
}

using TGroup = TJourneyTimetable::TGroup;

// The groups' arrays, as the layout keeps them (see the header).
struct TGroupArrays {
  std::vector<TGroup> Groups;
  std::vector<TTownNumber> Stops;
  std::vector<int> Times;
  std::vector<TDays> TripDays;
  std::vector<TRunNumber> TripRun;
  std::vector<std::uint32_t> ServedFrom, ServedUpTo;
  std::vector<std::uint8_t> Served;
};

void AddGroup(const TTrips& Trips, std::span<const TTownNumber> Towns,
              const std::vector<std::uint32_t>& Members, TGroupArrays& Arrays) {
  const auto StopCount = static_cast<std::uint32_t>(Towns.size());
  Arrays.Groups.push_back({static_cast<std::uint32_t>(Arrays.Stops.size()), StopCount,
                           static_cast<std::uint32_t>(Arrays.TripDays.size()),
                           static_cast<std::uint32_t>(Members.size()),
                           static_cast<std::uint32_t>(Arrays.Times.size())});
  Arrays.Stops.insert(Arrays.Stops.end(), Towns.begin(), Towns.end());
  for (std::uint32_t Stop = 0; Stop < StopCount; ++Stop)
    for (const std::uint32_t Trip : Members) Arrays.Times.push_back(Trips.MinutesOf(Trip)[Stop]);
  for (const std::uint32_t Trip : Members) {
    Arrays.TripDays.push_back(Trips.Days[Trip]);
    Arrays.TripRun.push_back(Trips.Run[Trip]);
    Arrays.ServedFrom.push_back(0);
    Arrays.ServedUpTo.push_back(StopCount - 1);
  }
}

// Every list of towns's trips split into groups, lists in lexicographic
// order.
TGroupArrays LayGroups(const TTrips& Trips) {
  TGroupArrays Arrays;
  Arrays.Times.reserve(Trips.StopCount);
  Arrays.TripDays.reserve(Trips.Count());
  Arrays.TripRun.reserve(Trips.Count());
  const std::vector<TOrderedTrip> Order = TripOrder(Trips);
  for (std::size_t First = 0, Last = 0; First < Order.size(); First = Last) {
    const auto Towns = Trips.TownsOf(Order[First].Trip);
    for (Last = First + 1; Last < Order.size() && SameTowns(Order[Last], Order[First]);) ++Last;
    for (const auto& Members : SplitNeverOvertaking(Trips, std::span(Order).subspan(First, Last - First)))
      AddGroup(Trips, Towns, Members, Arrays);
  }
  return Arrays;
}

}  // namespace

TJourneyTimetable::TJourneyTimetable(TModelPointer Model) : FModel(std::move(Model)) {
  if (!FModel) quillet::RaiseInvalidIndex();
  const TRuns Runs = GatherRuns(*FModel);
  FGoesOnAs = Continuations(*FModel, Runs);
  TGroupArrays Groups = LayGroups(TripsOf(Runs, FGoesOnAs));
  FGroups = std::move(Groups.Groups);
  FStops = std::move(Groups.Stops);
  FTimes = std::move(Groups.Times);
  FTripDays = std::move(Groups.TripDays);
  FTripRun = std::move(Groups.TripRun);
  FServedFrom = std::move(Groups.ServedFrom);
  FServedUpTo = std::move(Groups.ServedUpTo);
  FServed = std::move(Groups.Served);
  LayTownStops();
  LayLeastRides();
}

// Each town's stops in groups, by group, then stop.
void TJourneyTimetable::LayTownStops() {
  FTownStops.resize(FStops.size());
  std::uint32_t Group = 0;  // the group of stop At: stops come in order
  FTownStopBegin = CountOut(
      FStops.size(), FModel->TownCount(), [&](std::size_t At) { return FStops[At]; },
      [&](std::size_t At, std::uint32_t Place) {
        while (At >= FGroups[Group].FirstStop + FGroups[Group].StopCount) ++Group;
        FTownStops[Place] = {Group, static_cast<std::uint32_t>(At) - FGroups[Group].FirstStop};
      });
}

void TJourneyTimetable::LayLeastRides() {
  struct TRide {
    TTownNumber To, From;
    int Minutes;
  };
  std::vector<TRide> Rides;
  for (const TGroup& Group : FGroups)
    for (std::uint32_t Stop = 1; Stop < Group.StopCount; ++Stop) {
      if (StopTown(Group, Stop) == StopTown(Group, Stop - 1)) continue;
      int Least = Time(Group, 0, Stop) - Time(Group, 0, Stop - 1);
      for (std::uint32_t Trip = 1; Trip < Group.TripCount; ++Trip)
        Least = std::min(Least, Time(Group, Trip, Stop) - Time(Group, Trip, Stop - 1));
      Rides.push_back({StopTown(Group, Stop), StopTown(Group, Stop - 1), Least});
    }
  // Counted out by town ridden to, then each town's by the town ridden
  // from and minutes: the first of each pair of towns is its least ride.
  std::vector<TRide> ByTown(Rides.size());
  const std::vector<std::uint32_t> Begin = CountOut(
      Rides.size(), FModel->TownCount(), [&](std::size_t Ride) { return Rides[Ride].To; },
      [&](std::size_t Ride, std::uint32_t At) { ByTown[At] = Rides[Ride]; });
  FRideBegin.assign(FModel->TownCount() + 1, 0);
  for (TTownNumber Town = 0; Town < FModel->TownCount(); ++Town) {
    const auto First = ByTown.begin() + Begin[Town], Last = ByTown.begin() + Begin[Town + 1];
    std::sort(First, Last, [](const TRide& A, const TRide& B) {
      return std::tie(A.From, A.Minutes) < std::tie(B.From, B.Minutes);
    });
    for (auto Ride = First; Ride != Last; ++Ride)
      if (Ride == First || Ride->From != (Ride - 1)->From) FRides.push_back({Ride->From, Ride->Minutes});
    FRideBegin[Town + 1] = static_cast<std::uint32_t>(FRides.size());
  }
}

std::size_t TJourneyTimetable::MemoryBytes() const noexcept {
  return FGroups.capacity() * sizeof(TGroup) + FStops.capacity() * sizeof(TTownNumber) +
         FTimes.capacity() * sizeof(int) + FTripDays.capacity() + FTripRun.capacity() * sizeof(TRunNumber) +
         (FServedFrom.capacity() + FServedUpTo.capacity()) * sizeof(std::uint32_t) + FServed.capacity() +
         FTownStopBegin.capacity() * sizeof(std::uint32_t) + FTownStops.capacity() * sizeof(TTownStop) +
         FGoesOnAs.capacity() * sizeof(TRunNumber) + FRideBegin.capacity() * sizeof(std::uint32_t) +
         FRides.capacity() * sizeof(TLeastRide);
}

}  // namespace varnak
