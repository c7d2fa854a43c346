#include "planner/timetable/JourneyTimetable.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <numeric>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

// One run's stops, gathered from its edges.
struct TWholeRun {
  std::uint32_t FirstStop = 0, StopCount = 0;
  TDays Days = 0;
  TRouteNumber Route{0};
};

struct TRuns {
  std::vector<TWholeRun> Runs;
  std::vector<TTownNumber> Towns;
  std::vector<int> Minutes;              // since midnight of the day the run starts
  std::vector<std::uint32_t> Positions;  // along the run's route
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
  std::uint16_t Departure, Arrival, ToStop;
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
      Pieces[(Run.Run() - FirstRun) * Stops + Edge.FromStop] = {
          Edge.FromTown, Edge.ToTown, Run.Departure, Run.Arrival, Edge.ToStop, Run.Days(), true};
  }
}

void AddStop(TTownNumber Town, int Minute, std::uint32_t Position, TRuns& Result) {
  Result.Towns.push_back(Town);
  Result.Minutes.push_back(Minute);
  Result.Positions.push_back(Position);
}

// Run's stops from its pieces (Pieces: its places along the route).
void ChainPieces(TRunNumber Run, TRouteNumber Route, std::span<const TPiece> Pieces, TRuns& Result) {
  TWholeRun& Whole = Result.Runs[Run];
  int Minute = 0;
  for (std::uint32_t Position = 0; Position < Pieces.size(); ++Position) {
    const TPiece& Piece = Pieces[Position];
    if (!Piece.Placed) continue;
    if (Whole.StopCount == 0) {
      Whole = {static_cast<std::uint32_t>(Result.Towns.size()), 1, Piece.Days, Route};
      Minute = Piece.Departure;
      AddStop(Piece.From, Minute, Position, Result);
    }
    Minute = NextAt(Minute, Piece.Arrival);
    AddStop(Piece.To, Minute, Piece.ToStop, Result);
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
  Result.Positions.reserve(Arrays.Runs.size() + Model.RunCount());
  std::vector<TPiece> Pieces;
  for (TRouteNumber Route{0}; Route < Model.RouteCount(); ++Route) {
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
  for (TRunNumber Run{0}; Run < Runs.Runs.size(); ++Run) {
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
// vehicle at its last town, at or after its arrival's clock time and
// within MaxLayover of it, on another route and every weekday the run
// reaches the town.
std::vector<TRunNumber> Continuations(const TTimetableModel& Model, const TRuns& Runs) {
  const TStarts Starts = StartsOf(Model, Runs);
  std::vector<TRunNumber> GoesOnAs(Runs.Runs.size(), TJourneyTimetable::NoRun);
  for (TRunNumber Run{0}; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount < 2) continue;
    const std::uint32_t Last = Whole.FirstStop + Whole.StopCount - 1;
    const int Arrival = Runs.Minutes[Last];
    const TDays DaysThere = ShiftDays(Whole.Days, Arrival / MinutesPerDay);
    const TStart Earliest{Model.VehicleOfRun(Run), Runs.Towns[Last], Arrival % MinutesPerDay, TRunNumber{0}};
    const auto VehicleEnd = Starts.Starts.begin() + Starts.Begin[Earliest.Vehicle + 1];
    for (auto Next =
             std::lower_bound(Starts.Starts.begin() + Starts.Begin[Earliest.Vehicle], VehicleEnd, Earliest);
         Next != VehicleEnd && Next->Town == Earliest.Town &&
         Next->Minute - Earliest.Minute <= TJourneyTimetable::MaxLayover;
         ++Next) {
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
// others are joined in JoinedTowns, JoinedMinutes and JoinedPositions. A
// stop's position is its town's place along the run's route for a single
// run, its place in the list for a joined trip.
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
  std::vector<std::uint32_t> JoinedPositions;

  std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(Run.size()); }
  std::span<const TTownNumber> TownsOf(std::uint32_t Trip) const noexcept {
    return Of(Trip, JoinedTowns, Runs->Towns);
  }
  std::span<const int> MinutesOf(std::uint32_t Trip) const noexcept {
    return Of(Trip, JoinedMinutes, Runs->Minutes);
  }
  std::span<const std::uint32_t> PositionsOf(std::uint32_t Trip) const noexcept {
    return Of(Trip, JoinedPositions, Runs->Positions);
  }

private:
  template <class T>
  std::span<const T> Of(std::uint32_t Trip, const std::vector<T>& Joined,
                        const std::vector<T>& Single) const noexcept {
    const TStops& Of = Stops[Trip];
    return {(Of.Joined ? Joined.data() : Single.data()) + Of.First, Of.Count};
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
      Trips.JoinedPositions.push_back(static_cast<std::uint32_t>(Trips.JoinedTowns.size()) - First);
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
  for (TRunNumber Run{0}; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount < 2) continue;
    Trips.Run.push_back(Run);
    Trips.Days.push_back(Whole.Days);
    Trips.Stops.push_back(GoesOnAs[Run] == TJourneyTimetable::NoRun
                              ? TTrips::TStops{Whole.FirstStop, Whole.StopCount, false}
                              : JoinRuns(Run, GoesOnAs, Trips, Taken));
  }
  return Trips;
}

// Trips that may share a group share a key: a single run's is its route;
// a joined trip's is RouteCount + the rank of its list of towns among the
// joined trips' lists, in lexicographic order (the order groups are laid
// out in). Towns[Key]: the towns of the key's positions (the route's
// towns, or the list).
struct TGroupKeys {
  std::vector<std::uint32_t> OfTrip;
  std::vector<std::span<const TTownNumber>> Towns;
};

TGroupKeys GroupKeysOf(const TTimetableModel& Model, const TTrips& Trips) {
  const auto Bytes = [](std::span<const TTownNumber> Towns) {
    return std::string_view(reinterpret_cast<const char*>(Towns.data()), Towns.size_bytes());
  };
  TGroupKeys Keys{std::vector<std::uint32_t>(Trips.Count()), {}};
  for (TRouteNumber Route{0}; Route < Model.RouteCount(); ++Route)
    Keys.Towns.push_back(Model.RouteTownsOf(Route));
  std::unordered_map<std::string_view, std::uint32_t> Numbers;
  std::vector<std::uint32_t> Example;  // a trip of each joined list
  for (std::uint32_t Trip = 0; Trip < Trips.Count(); ++Trip) {
    if (!Trips.Stops[Trip].Joined) {
      Keys.OfTrip[Trip] = Trips.Runs->Runs[Trips.Run[Trip]].Route;
      continue;
    }
    const auto [Found, Added] = Numbers.try_emplace(Bytes(Trips.TownsOf(Trip)), Example.size());
    if (Added) Example.push_back(Trip);
    Keys.OfTrip[Trip] = Found->second;  // the list's number until ranked
  }
  std::vector<std::uint32_t> Order(Example.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
    return std::ranges::lexicographical_compare(Trips.TownsOf(Example[A]), Trips.TownsOf(Example[B]));
  });
  std::vector<std::uint32_t> Rank(Order.size());
  for (std::uint32_t At = 0; At < Order.size(); ++At) {
    Rank[Order[At]] = Model.RouteCount() + At;
    Keys.Towns.push_back(Trips.TownsOf(Example[Order[At]]));
  }
  for (std::uint32_t Trip = 0; Trip < Trips.Count(); ++Trip)
    if (Trips.Stops[Trip].Joined) Keys.OfTrip[Trip] = Rank[Keys.OfTrip[Trip]];
  return Keys;
}

// A trip in the order groups are laid out in: by key, then its first
// minute, its minutes stop by stop, its positions stop by stop, then run
// number. Key holds the trip's key and first minute, which settle most
// comparisons.
struct TOrderedTrip {
  std::uint64_t Key;  // key << 32 | first minute
  std::uint32_t Trip;

  std::uint32_t GroupKey() const noexcept { return static_cast<std::uint32_t>(Key >> 32); }
};

// The trips by key (counted out key by key), then each key's in order.
std::vector<TOrderedTrip> TripOrder(const TTrips& Trips, const TGroupKeys& Keys) {
  std::vector<TOrderedTrip> Order(Trips.Count());
  const std::vector<std::uint32_t> Begin = CountOut(
      Trips.Count(), Keys.Towns.size(), [&](std::size_t Trip) { return Keys.OfTrip[Trip]; },
      [&](std::size_t Trip, std::uint32_t At) {
        const auto Number = static_cast<std::uint32_t>(Trip);
        Order[At] = {
            std::uint64_t{Keys.OfTrip[Trip]} << 32 | static_cast<std::uint32_t>(Trips.MinutesOf(Number)[0]),
            Number};
      });
  const auto Earlier = [&](const TOrderedTrip& A, const TOrderedTrip& B) {
    if (A.Key != B.Key) return A.Key < B.Key;
    const auto MinutesA = Trips.MinutesOf(A.Trip), MinutesB = Trips.MinutesOf(B.Trip);
    if (const auto ByMinutes = std::lexicographical_compare_three_way(MinutesA.begin(), MinutesA.end(),
                                                                      MinutesB.begin(), MinutesB.end());
        std::is_neq(ByMinutes))
      return std::is_lt(ByMinutes);
    const auto PositionsA = Trips.PositionsOf(A.Trip), PositionsB = Trips.PositionsOf(B.Trip);
    if (const auto ByPositions = std::lexicographical_compare_three_way(PositionsA.begin(), PositionsA.end(),
                                                                        PositionsB.begin(), PositionsB.end());
        std::is_neq(ByPositions))
      return std::is_lt(ByPositions);
    return Trips.Run[A.Trip] < Trips.Run[B.Trip];
  };
  for (std::size_t Key = 0; Key < Keys.Towns.size(); ++Key)
    std::sort(Order.begin() + Begin[Key], Order.begin() + Begin[Key + 1], Earlier);
  return Order;
}

// The least and the greatest minute of a group's members at a position
// (int's max and min where none serves it).
struct TMinutes {
  int Least = std::numeric_limits<int>::max(), Greatest = std::numeric_limits<int>::min();

  bool Served() const noexcept { return Greatest != std::numeric_limits<int>::min(); }
};

// A group as the trips of its key are split: the key, its members, their
// minutes per position of the key, and how many stops its members serve
// together.
struct TSplitGroup {
  std::uint32_t Key;
  std::vector<std::uint32_t> Members;
  std::vector<TMinutes> At;
  std::size_t Served = 0;

  bool Serves(std::uint32_t Position) const noexcept { return At[Position].Served(); }
  std::uint32_t StopCount() const noexcept {
    return static_cast<std::uint32_t>(std::ranges::count_if(At, &TMinutes::Served));
  }
  std::size_t Cells() const noexcept { return std::size_t{StopCount()} * Members.size(); }
  bool EveryTripServes() const noexcept { return Served == Cells(); }
};

// Whether the trip (its positions and minutes) can follow Group's members:
// at every position it serves it is there no sooner than any member, nor
// more than a day after any. Minutes are never negative, so the distance
// to an unserved position's Least is.
bool Fits(const TSplitGroup& Group, std::span<const std::uint32_t> Positions, std::span<const int> Minutes) {
  for (std::size_t Stop = 0; Stop < Positions.size(); ++Stop) {
    const TMinutes& At = Group.At[Positions[Stop]];
    if (Minutes[Stop] < At.Greatest || Minutes[Stop] - At.Least > MinutesPerDay) return false;
  }
  return true;
}

void Join(TSplitGroup& Group, std::uint32_t Trip, std::span<const std::uint32_t> Positions,
          std::span<const int> Minutes) {
  Group.Members.push_back(Trip);
  Group.Served += Positions.size();
  for (std::size_t Stop = 0; Stop < Positions.size(); ++Stop) {
    TMinutes& At = Group.At[Positions[Stop]];
    At = {std::min(At.Least, Minutes[Stop]), std::max(At.Greatest, Minutes[Stop])};
  }
}

// The trips of Key (in order; Positions: the key's count) split first fit
// into groups in which no trip overtakes another, added to Split.
void SplitNeverOvertaking(const TTrips& Trips, std::uint32_t Key, std::span<const TOrderedTrip> Ordered,
                          std::size_t Positions, std::vector<TSplitGroup>& Split) {
  const std::size_t FirstOfKey = Split.size();
  for (const TOrderedTrip& Next : Ordered) {
    const auto TripPositions = Trips.PositionsOf(Next.Trip);
    const auto Minutes = Trips.MinutesOf(Next.Trip);
    auto Fit = std::find_if(Split.begin() + static_cast<std::ptrdiff_t>(FirstOfKey), Split.end(),
                            [&](const TSplitGroup& Group) { return Fits(Group, TripPositions, Minutes); });
    if (Fit == Split.end()) Fit = Split.insert(Split.end(), {Key, {}, std::vector<TMinutes>(Positions)});
    Join(*Fit, Next.Trip, TripPositions, Minutes);
  }
}

using TGroup = TJourneyTimetable::TGroup;

// The groups' arrays, as the layout keeps them (see the header).
struct TGroupArrays {
  std::vector<TGroup> Groups;
  std::vector<TTownNumber> Stops;
  std::vector<int> Times;
  std::vector<TDays> TripDays;
  std::vector<TRunNumber> TripRun;
  std::vector<std::uint32_t> ServedFrom, ServedBefore;
  std::vector<std::uint8_t> Served;
};

// A group being written: its split, each member's positions and minutes,
// the stop of each position of its key (NotAStop for a position no member
// serves), and room for each trip's next stop (LayTimes).
struct TGroupDraft {
  const TSplitGroup* Split = nullptr;
  std::vector<std::span<const std::uint32_t>> Positions;
  std::vector<std::span<const int>> Minutes;
  std::vector<std::uint32_t> StopOf;
  std::vector<std::uint32_t> Next;
};
constexpr std::uint32_t NotAStop = ~std::uint32_t{0};

// Group's stops: the positions of Towns (its key's) that some member
// serves, in order.
void LayStops(const TTrips& Trips, std::span<const TTownNumber> Towns, TGroupDraft& Draft, TGroup& Group,
              TGroupArrays& Arrays) {
  Draft.Positions.clear();
  Draft.Minutes.clear();
  for (const std::uint32_t Trip : Draft.Split->Members) {
    Draft.Positions.push_back(Trips.PositionsOf(Trip));
    Draft.Minutes.push_back(Trips.MinutesOf(Trip));
  }
  Draft.StopOf.assign(Towns.size(), NotAStop);
  for (std::uint32_t Position = 0; Position < Towns.size(); ++Position)
    if (Draft.Split->Serves(Position)) {
      Draft.StopOf[Position] = static_cast<std::uint32_t>(Arrays.Stops.size()) - Group.FirstStop;
      Arrays.Stops.push_back(Towns[Position]);
    }
  Group.StopCount = static_cast<std::uint32_t>(Arrays.Stops.size()) - Group.FirstStop;
}

// Each member's days and run, and its stops served as for a trip that
// serves every stop (LayTimes mends them).
void LayTrips(const TTrips& Trips, const TGroupDraft& Draft, const TGroup& Group, TGroupArrays& Arrays) {
  for (const std::uint32_t Trip : Draft.Split->Members) {
    Arrays.TripDays.push_back(Trips.Days[Trip]);
    Arrays.TripRun.push_back(Trips.Run[Trip]);
    Arrays.ServedFrom.push_back(0);
    Arrays.ServedBefore.push_back(Group.StopCount);
  }
}

// Group's times, stop by stop: each member's minute at a stop it serves,
// and at one it does not the placeholder of the header (the minute of the
// latest trip before it that serves the stop, or of the first after it);
// and where some trip misses some stop, the flags and the trips' stops
// served (see the header).
void LayTimes(TGroupDraft& Draft, TGroup& Group, TGroupArrays& Arrays) {
  const bool EveryTripServes = Draft.Split->EveryTripServes();
  Arrays.Times.resize(Group.FirstTime + std::size_t{Group.StopCount} * Group.TripCount);
  if (!EveryTripServes) {
    Group.FirstServed = static_cast<std::uint32_t>(Arrays.Served.size());
    Arrays.Served.resize(Arrays.Served.size() + std::size_t{Group.StopCount} * Group.TripCount);
  }
  Draft.Next.assign(Group.TripCount, 0);
  for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop) {
    int* const Times = Arrays.Times.data() + Group.FirstTime + std::size_t{Stop} * Group.TripCount;
    int Minute = 0;
    bool Seen = false;
    for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip) {
      std::uint32_t& At = Draft.Next[Trip];
      const bool Serves =
          At < Draft.Positions[Trip].size() && Draft.StopOf[Draft.Positions[Trip][At]] == Stop;
      if (Serves) {
        Minute = Draft.Minutes[Trip][At++];
        if (!Seen) std::fill(Times, Times + Trip, Minute);
        Seen = true;
      } else {
        Arrays.ServedBefore[Group.FirstTrip + Trip] =
            std::min(Arrays.ServedBefore[Group.FirstTrip + Trip], Stop);
        Arrays.ServedFrom[Group.FirstTrip + Trip] = Stop + 1;
      }
      Times[Trip] = Minute;
      if (!EveryTripServes)
        Arrays.Served[Group.FirstServed + std::size_t{Stop} * Group.TripCount + Trip] = Serves;
    }
  }
}

void AddGroup(const TTrips& Trips, std::span<const TTownNumber> Towns, TGroupDraft& Draft,
              TGroupArrays& Arrays) {
  TGroup Group{static_cast<std::uint32_t>(Arrays.Stops.size()), 0,
               static_cast<std::uint32_t>(Arrays.TripDays.size()),
               static_cast<std::uint32_t>(Draft.Split->Members.size()),
               static_cast<std::uint32_t>(Arrays.Times.size())};
  LayStops(Trips, Towns, Draft, Group, Arrays);
  LayTrips(Trips, Draft, Group, Arrays);
  LayTimes(Draft, Group, Arrays);
  Arrays.Groups.push_back(Group);
}

// Every key's trips split into groups, keys in order; the arrays sized
// for them first.
TGroupArrays LayGroups(const TTimetableModel& Model, const TTrips& Trips) {
  const TGroupKeys Keys = GroupKeysOf(Model, Trips);
  const std::vector<TOrderedTrip> Order = TripOrder(Trips, Keys);
  std::vector<TSplitGroup> Split;
  for (std::size_t First = 0, Last = 0; First < Order.size(); First = Last) {
    const std::uint32_t Key = Order[First].GroupKey();
    for (Last = First + 1; Last < Order.size() && Order[Last].GroupKey() == Key;) ++Last;
    SplitNeverOvertaking(Trips, Key, std::span(Order).subspan(First, Last - First), Keys.Towns[Key].size(),
                         Split);
  }
  std::size_t Stops = 0, Cells = 0, Flags = 0;
  for (const TSplitGroup& Group : Split) {
    Stops += Group.StopCount();
    Cells += Group.Cells();
    Flags += Group.EveryTripServes() ? 0 : Group.Cells();
  }
  TGroupArrays Arrays;
  Arrays.Groups.reserve(Split.size());
  Arrays.Stops.reserve(Stops);
  Arrays.Times.reserve(Cells);
  Arrays.Served.reserve(Flags);
  Arrays.TripDays.reserve(Trips.Count());
  Arrays.TripRun.reserve(Trips.Count());
  Arrays.ServedFrom.reserve(Trips.Count());
  Arrays.ServedBefore.reserve(Trips.Count());
  TGroupDraft Draft;
  for (const TSplitGroup& Group : Split) {
    Draft.Split = &Group;
    AddGroup(Trips, Keys.Towns[Group.Key], Draft, Arrays);
  }
  return Arrays;
}

// A least ride into To (see the header).
struct TRideInto {
  TTownNumber To, From;
  int Minutes;
};

// Group's rides: for each trip and each two stops it serves one after the
// other (at different towns), a ride from the first's town to the
// second's; one per stop for the rides from the stop before, with the
// least minutes of the trips that ride it, and one per trip for a ride
// over a stop the trip does not serve (LayLeastRides keeps the least of
// each two towns). Previous: room for each trip's last stop served.
void AddGroupRides(const TJourneyTimetable& Timetable, const TGroup& Group,
                   std::vector<std::uint32_t>& Previous, std::vector<TRideInto>& Rides) {
  Previous.assign(Group.TripCount, NotAStop);
  for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop) {
    const TTownNumber To = Timetable.StopTown(Group, Stop);
    int Least = std::numeric_limits<int>::max();
    for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip) {
      if (!Timetable.Serves(Group, Trip, Stop)) continue;
      const std::uint32_t From = std::exchange(Previous[Trip], Stop);
      if (From == NotAStop) continue;
      const int Minutes = Timetable.Time(Group, Trip, Stop) - Timetable.Time(Group, Trip, From);
      if (From + 1 == Stop)
        Least = std::min(Least, Minutes);
      else if (Timetable.StopTown(Group, From) != To)
        Rides.push_back({To, Timetable.StopTown(Group, From), Minutes});
    }
    if (Least != std::numeric_limits<int>::max() && Timetable.StopTown(Group, Stop - 1) != To)
      Rides.push_back({To, Timetable.StopTown(Group, Stop - 1), Least});
  }
}

}  // namespace

TJourneyTimetable::TJourneyTimetable(TModelPointer Model) : FModel(std::move(Model)) {
  if (!FModel) quillet::RaiseInvalidIndex();
  const TRuns Runs = GatherRuns(*FModel);
  FGoesOnAs = Continuations(*FModel, Runs);
  TGroupArrays Groups = LayGroups(*FModel, TripsOf(Runs, FGoesOnAs));
  FGroups = std::move(Groups.Groups);
  FStops = std::move(Groups.Stops);
  FTimes = std::move(Groups.Times);
  FTripDays = std::move(Groups.TripDays);
  FTripRun = std::move(Groups.TripRun);
  FServedFrom = std::move(Groups.ServedFrom);
  FServedBefore = std::move(Groups.ServedBefore);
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
  std::vector<TRideInto> Rides;
  std::vector<std::uint32_t> Previous;
  for (const TGroup& Group : FGroups) AddGroupRides(*this, Group, Previous, Rides);
  // Counted out by town ridden to, then each town's by the town ridden
  // from and minutes: the first of each pair of towns is its least ride.
  std::vector<TRideInto> ByTown(Rides.size());
  const std::vector<std::uint32_t> Begin = CountOut(
      Rides.size(), FModel->TownCount(), [&](std::size_t Ride) { return Rides[Ride].To; },
      [&](std::size_t Ride, std::uint32_t At) { ByTown[At] = Rides[Ride]; });
  FRideBegin.assign(FModel->TownCount() + 1, 0);
  for (TTownNumber Town{0}; Town < FModel->TownCount(); ++Town) {
    const auto First = ByTown.begin() + Begin[Town], Last = ByTown.begin() + Begin[Town + 1];
    std::sort(First, Last, [](const TRideInto& A, const TRideInto& B) {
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
         (FServedFrom.capacity() + FServedBefore.capacity()) * sizeof(std::uint32_t) + FServed.capacity() +
         FTownStopBegin.capacity() * sizeof(std::uint32_t) + FTownStops.capacity() * sizeof(TTownStop) +
         FGoesOnAs.capacity() * sizeof(TRunNumber) + FRideBegin.capacity() * sizeof(std::uint32_t) +
         FRides.capacity() * sizeof(TLeastRide);
}

}  // namespace varnak
