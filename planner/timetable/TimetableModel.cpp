/*
 * Answers a connection search's questions about timetables held in flat arrays: which edges leave
 * a town, which runs an edge has, and which run a traveller takes next. Both constructors set
 * FOwner, which keeps the memory alive, and FView, the spans the methods read, and then run Check.
 * The accessors test only the number they are given and slice the arrays by neighbouring begin
 * entries, relying on Check for the contents. NextDeparture narrows an edge's runs by the hour and
 * then scans them, today first and later days after that.
 */
#include "planner/timetable/TimetableModel.h"

#include <algorithm>
#include <string>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

// The view is only a pointer and a length, so the vector must be neither resized nor destroyed
// while the view is in use.
template <class T>
TViewed<T> ViewOf(const TOwned<T>& Array) {
  return TViewed<T>(Array.data(), Array.size());
}

[[noreturn]] void RaiseDamaged(const std::string& What) {
  throw EModelDamaged("The timetable model is damaged: " + What);
}

void CheckIndex(std::size_t Index, std::size_t Count) {
  if (Index >= Count) quillet::RaiseInvalidIndex();
}

// Begin rises from 0 to End, with Count + 1 entries.
template <class TNumber>
void CheckBegins(const char* Name, std::span<const TNumber> Begin, std::size_t Count, std::size_t End) {
  // The size is tested first, so front and back are never called on an empty list. With both ends
  // fixed and the order tested below, each slice lies inside its array; equal neighbours pass and
  // mean an empty slice.
  if (Begin.size() != Count + 1 || Begin.front() != 0 || Begin.back() != End)
    RaiseDamaged(std::string(Name) + " does not span its array");
  if (!std::is_sorted(Begin.begin(), Begin.end())) RaiseDamaged(std::string(Name) + " is not in order");
}

template <class TNumber>
void CheckNumbers(const char* Name, std::span<const TNumber> Numbers, std::size_t Count) {
  for (const TNumber Number : Numbers)
    if (Number >= Count) RaiseDamaged(std::string(Name) + " names a missing element");
}

std::string_view TextAt(std::span<const char> Bytes, std::span<const std::uint32_t> Begin, std::uint32_t At) {
  return std::string_view(Bytes.data() + Begin[At], Begin[At + 1] - Begin[At]);
}

// Minutes from Time to the arrival of Run, leaving that day.
int MinutesTo(const TEdgeRun& Run, int Time) noexcept { return Run.Departure - Time + Run.Travel(); }

}  // namespace

TTimetableModel::TTimetableModel(TModelArrays Arrays) {
  // The arrays reach their final address before any view is taken. Moving the shared pointer into
  // FOwner later moves no array, so the spans stay valid.
  auto Owned = std::make_shared<const TModelArrays>(std::move(Arrays));
  // The values must follow the order of the fields in TModelArraysOf: neighbours such as
  // RouteNameBegin and RouteTownBegin have the same type, so a swap would still compile.
  FView = {ViewOf(Owned->TownNameBytes), ViewOf(Owned->TownNameBegin), ViewOf(Owned->TownsByName),
           ViewOf(Owned->TownEdgeBegin), ViewOf(Owned->Edges),         ViewOf(Owned->Runs),
           ViewOf(Owned->EdgeHourRuns),
           ViewOf(Owned->RunVehicle),    ViewOf(Owned->VehicleBytes),  ViewOf(Owned->VehicleBegin),
           ViewOf(Owned->RouteNameBytes), ViewOf(Owned->RouteNameBegin), ViewOf(Owned->RouteTownBegin),
           ViewOf(Owned->RouteTowns),    ViewOf(Owned->RouteFirstRun), ViewOf(Owned->RouteReadable),
           Owned->StopTimes};
  FOwner = std::move(Owned);
  Check();
}

TTimetableModel::TTimetableModel(const TModelView& View, std::shared_ptr<const void> Owner)
    : FOwner(std::move(Owner)), FView(View) {
  Check();
}

void TTimetableModel::Check() const {
  const std::size_t Towns = FView.TownsByName.size(), Routes = FView.RouteReadable.size();
  // For an empty VehicleBegin the subtraction wraps to a huge count; the next line raises before
  // that count is used.
  const std::size_t Runs = FView.RunVehicle.size(), Vehicles = FView.VehicleBegin.size() - 1;
  if (FView.VehicleBegin.empty()) RaiseDamaged("VehicleBegin is empty");
  // Begin lists are checked before the numbers, and both before the order of names, because
  // TownName slices by TownNameBegin and is called with numbers taken from TownsByName.
  CheckBegins("TownNameBegin", FView.TownNameBegin, Towns, FView.TownNameBytes.size());
  CheckBegins("TownEdgeBegin", FView.TownEdgeBegin, Towns, FView.Edges.size());
  CheckBegins("VehicleBegin", FView.VehicleBegin, Vehicles, FView.VehicleBytes.size());
  CheckBegins("RouteNameBegin", FView.RouteNameBegin, Routes, FView.RouteNameBytes.size());
  CheckBegins("RouteTownBegin", FView.RouteTownBegin, Routes, FView.RouteTowns.size());
  CheckBegins("RouteFirstRun", FView.RouteFirstRun, Routes, Runs);
  CheckNumbers("TownsByName", FView.TownsByName, Towns);
  CheckNumbers("RouteTowns", FView.RouteTowns, Towns);
  CheckNumbers("RunVehicle", FView.RunVehicle, Vehicles);
  // The order must be strict, so two towns cannot share a name and no town can be listed twice. As
  // there are Towns entries, each below Towns, every town is then listed exactly once.
  for (std::size_t At = 1; At < Towns; ++At)
    if (!(TownName(FView.TownsByName[At - 1]) < TownName(FView.TownsByName[At])))
      RaiseDamaged("TownsByName is not in order");
  if (FView.EdgeHourRuns.size() != FView.Edges.size() * HoursPerEdge) RaiseDamaged("EdgeHourRuns");
  std::size_t RunsSeen = 0;
  for (std::size_t Town = 0; Town < Towns; ++Town)
    for (std::uint32_t At = FView.TownEdgeBegin[Town]; At < FView.TownEdgeBegin[Town + 1]; ++At) {
      const TModelEdge& Edge = FView.Edges[At];
      if (Edge.FromTown != Town || Edge.ToTown >= Towns || Edge.Route >= Routes) RaiseDamaged("Edges");
      const std::uint32_t Stops = FView.RouteTownBegin[Edge.Route + 1] - FView.RouteTownBegin[Edge.Route];
      // FromStop is below ToStop, so testing ToStop against the route's length covers both before
      // they index RouteTowns.
      if (Edge.FromStop >= Edge.ToStop || Edge.ToStop >= Stops) RaiseDamaged("Edges: stops");
      const TTownNumber* RouteTowns = FView.RouteTowns.data() + FView.RouteTownBegin[Edge.Route];
      if (RouteTowns[Edge.FromStop] != Edge.FromTown || RouteTowns[Edge.ToStop] != Edge.ToTown)
        RaiseDamaged("Edges: towns");
      // Subtracting avoids the 32-bit sum FirstRun + RunCount, which could wrap: 4294967295 + 2
      // gives 1 and would pass. The first test keeps the subtraction from going below zero.
      if (Edge.FirstRun > FView.Runs.size() || Edge.RunCount > FView.Runs.size() - Edge.FirstRun)
        RaiseDamaged("Edges: runs");
      RunsSeen += Edge.RunCount;
      const std::span<const TEdgeRun> EdgeRuns = FView.Runs.subspan(Edge.FirstRun, Edge.RunCount);
      int LeastTravel = TModelEdge::NoRuns;
      for (const TEdgeRun& Run : EdgeRuns) LeastTravel = std::min(LeastTravel, Run.Travel());
      if (Edge.LeastTravel != LeastTravel) RaiseDamaged("Edges: least travel");
      for (std::size_t Hour = 0; Hour < HoursPerEdge; ++Hour) {
        // Entries are positions in the whole of Runs, not within the edge. With FirstRun 10 and
        // departures 470, 485 and 530, hour 8 (minute 480) must hold 11 and hour 9 (minute 540)
        // must hold 13, the edge's end. Looking at the runs on either side of the position is
        // enough, because the loop below makes sure that departures rise.
        const std::uint32_t First = FView.EdgeHourRuns[At * HoursPerEdge + Hour];
        const auto Minute = static_cast<int>(Hour * 60);
        if (First < Edge.FirstRun || First - Edge.FirstRun > Edge.RunCount ||
            (First > Edge.FirstRun && FView.Runs[First - 1].Departure >= Minute) ||
            (First - Edge.FirstRun < Edge.RunCount && FView.Runs[First].Departure < Minute))
          RaiseDamaged("EdgeHourRuns: hours");
      }
      for (std::size_t Index = 0; Index < EdgeRuns.size(); ++Index) {
        const TEdgeRun& Run = EdgeRuns[Index];
        if (Run.Departure >= MinutesPerDay || Run.Arrival >= MinutesPerDay || Run.Run() >= Runs)
          RaiseDamaged("Runs");
        if (Run.Run() < FView.RouteFirstRun[Edge.Route] || Run.Run() >= FView.RouteFirstRun[Edge.Route + 1])
          RaiseDamaged("Runs: a run of another route");
        // Equal departures pass, as several runs may leave in the same minute. NextDeparture stops
        // at the first run that leaves too late, which works only while departures never fall.
        if (Index > 0 && EdgeRuns[Index - 1].Departure > Run.Departure) RaiseDamaged("Runs: order");
      }
    }
  if (RunsSeen != FView.Runs.size()) RaiseDamaged("Runs: not every run belongs to one edge");
}

// Counts the elements in the views, so spare capacity of owned vectors and the model object itself
// are left out.
std::size_t TTimetableModel::MemoryBytes() const noexcept {
  std::size_t Bytes = 0;
  TModelView::ForEachArray(FView, [&](const char*, const auto& Array) { Bytes += Array.size_bytes(); });
  return Bytes;
}

std::string_view TTimetableModel::TownName(TTownNumber Town) const {
  CheckIndex(Town, TownCount());
  return TextAt(FView.TownNameBytes, FView.TownNameBegin, Town);
}

// Compares through TextAt because TownName can raise and this method is noexcept. The binary
// search finds the first name not below Name, which may be another town: with towns B and D,
// seeking C lands on D, so the name is compared once more.
std::optional<TTownNumber> TTimetableModel::FindTown(std::string_view Name) const noexcept {
  const auto Found = std::lower_bound(FView.TownsByName.begin(), FView.TownsByName.end(), Name,
                                      [&](TTownNumber Town, std::string_view Sought) {
                                        return TextAt(FView.TownNameBytes, FView.TownNameBegin, Town) < Sought;
                                      });
  if (Found == FView.TownsByName.end() || TextAt(FView.TownNameBytes, FView.TownNameBegin, *Found) != Name)
    return std::nullopt;
  return *Found;
}

std::span<const TModelEdge> TTimetableModel::EdgesFrom(TTownNumber Town) const {
  CheckIndex(Town, TownCount());
  return FView.Edges.subspan(FView.TownEdgeBegin[Town], FView.TownEdgeBegin[Town + 1] - FView.TownEdgeBegin[Town]);
}

// The reference is to the element in the array itself, which the second NextDeparture needs to
// work out the edge's number.
const TModelEdge& TTimetableModel::Edge(TEdgeNumber Edge) const {
  CheckIndex(Edge, EdgeCount());
  return FView.Edges[Edge];
}

std::span<const TEdgeRun> TTimetableModel::RunsOf(TEdgeNumber Number) const {
  const TModelEdge& Found = Edge(Number);
  return FView.Runs.subspan(Found.FirstRun, Found.RunCount);
}

TVehicleNumber TTimetableModel::VehicleOfRun(TRunNumber Run) const {
  CheckIndex(Run, RunCount());
  return FView.RunVehicle[Run];
}

std::string_view TTimetableModel::VehicleText(TVehicleNumber Vehicle) const {
  CheckIndex(Vehicle, FView.VehicleBegin.size() - 1);
  return TextAt(FView.VehicleBytes, FView.VehicleBegin, Vehicle);
}

std::string_view TTimetableModel::RouteName(TRouteNumber Route) const {
  CheckIndex(Route, RouteCount());
  return TextAt(FView.RouteNameBytes, FView.RouteNameBegin, Route);
}

std::span<const TTownNumber> TTimetableModel::RouteTownsOf(TRouteNumber Route) const {
  CheckIndex(Route, RouteCount());
  return FView.RouteTowns.subspan(FView.RouteTownBegin[Route],
                                  FView.RouteTownBegin[Route + 1] - FView.RouteTownBegin[Route]);
}

std::vector<TRouteNumber> TTimetableModel::UnreadableRoutes() const {
  std::vector<TRouteNumber> Routes;
  for (TRouteNumber Route{0}; Route < RouteCount(); ++Route)
    if (FView.RouteReadable[Route] == 0) Routes.push_back(Route);
  return Routes;
}

// All input is tested here, including Day through DayBits, before the noexcept overload is
// entered; an exception raised inside that one would end the program.
TRunChoice TTimetableModel::NextDeparture(TEdgeNumber Number, int Time, char Day) const {
  const TModelEdge& Found = Edge(Number);
  if (Time < 0 || Time >= MinutesPerDay)
    throw quillet::EConvertError(std::to_string(Time) + " minutes is not a time of day");
  return NextDeparture(Found, Time, DayBits(Day));
}

// Edge must be a reference into FView.Edges, not a copy, because its number is found from its
// address.
TRunChoice TTimetableModel::NextDeparture(const TModelEdge& Edge, int Time, TDays Today) const noexcept {
  const std::span<const TEdgeRun> Runs = FView.Runs.subspan(Edge.FirstRun, Edge.RunCount);
  const bool Overtaking = (Edge.Flags & EdgeOvertaking) != 0;
  // Among Runs[From ..] on Days, the one arriving first after Start (the
  // minutes before the day's midnight): the first one, unless runs overtake;
  // then the scan goes on while a run could still arrive sooner.
  const auto Best = [&](std::size_t From, TDays Days, int Start) -> const TEdgeRun* {
    const TEdgeRun* Chosen = nullptr;
    int ChosenMinutes = 0;
    for (std::size_t Index = From; Index < Runs.size(); ++Index) {
      const TEdgeRun& Run = Runs[Index];
      // A run that leaves no sooner than the chosen one arrives cannot win, nor can those after
      // it. From 480, a run 490 to 600 costs 120 minutes; on an overtaking edge the scan goes on,
      // and 500 to 560 wins with 80. A run leaving at 565 is 85 minutes away, so the scan ends.
      if (Chosen != nullptr && Run.Departure - Start >= ChosenMinutes) break;
      if (!RunTaken(Run.Days(), Days)) continue;
      // Runs are in order of departure, then travel, then row: a later one
      // wins only by arriving strictly sooner.
      if (Chosen == nullptr || MinutesTo(Run, Start) < ChosenMinutes) {
        Chosen = &Run;
        ChosenMinutes = MinutesTo(Run, Start);
        if (!Overtaking) break;
      }
    }
    return Chosen;
  };
  // The first run leaving at or after Time is among the runs of Time's
  // hour, or the first of the next hour.
  const std::uint32_t* Hours = FView.EdgeHourRuns.data() + (&Edge - FView.Edges.data()) * HoursPerEdge;
  // Subtracting FirstRun turns positions in the whole array into indexes of this edge's runs. At
  // Time 1439 the next hour is 24, which is why an edge has 25 entries rather than 24.
  std::size_t First = Hours[Time / 60] - Edge.FirstRun;
  const std::size_t Next = Hours[Time / 60 + 1] - Edge.FirstRun;
  while (First < Next && Runs[First].Departure < Time) ++First;
  // Later days are scanned from the first run and counted from midnight, as the traveller is
  // already waiting. The first day with a run ends the loop.
  int DaysLater = 0;
  const TEdgeRun* Chosen = Best(First, Today, Time);
  while (Chosen == nullptr && DaysLater < DaysWaited)
    Chosen = Best(0, ShiftDays(Today, ++DaysLater), 0);
  if (Chosen == nullptr) return TRunChoice{};
  return TRunChoice{true, DaysLater, Chosen->Departure, Chosen->Arrival, Chosen->Run()};
}

}  // namespace varnak
