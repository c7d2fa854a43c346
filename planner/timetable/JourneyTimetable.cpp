#include "planner/timetable/JourneyTimetable.h"

#include <algorithm>
#include <map>
#include <numeric>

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

// Every run's stops: an edge's run serves both its towns and none between,
// so a run's pieces along its route, by start position, chain its stops.
TRuns GatherRuns(const TTimetableModel& Model) {
  struct TPiece {
    std::uint16_t FromStop;
    TTownNumber From, To;
    std::uint16_t Departure, Arrival;
    TDays Days;
  };
  const auto& Arrays = Model.Arrays();
  std::vector<std::uint32_t> Begin(Model.RunCount() + 1, 0);
  for (const TEdgeRun& Run : Arrays.Runs) ++Begin[Run.Run() + 1];
  std::partial_sum(Begin.begin(), Begin.end(), Begin.begin());
  std::vector<TPiece> Pieces(Arrays.Runs.size());
  std::vector<std::uint32_t> Fill(Begin.begin(), Begin.end() - 1);
  std::vector<TRouteNumber> RouteOf(Model.RunCount(), 0);
  for (const TModelEdge& Edge : Arrays.Edges)
    for (const TEdgeRun& Run : std::span(Arrays.Runs).subspan(Edge.FirstRun, Edge.RunCount)) {
      Pieces[Fill[Run.Run()]++] = {Edge.FromStop, Edge.FromTown, Edge.ToTown, Run.Departure, Run.Arrival, Run.Days()};
      RouteOf[Run.Run()] = Edge.Route;
    }
  TRuns Result;
  Result.Runs.resize(Model.RunCount());
  for (TRunNumber Run = 0; Run < Model.RunCount(); ++Run) {
    const auto First = Pieces.begin() + Begin[Run], Last = Pieces.begin() + Begin[Run + 1];
    if (First == Last) continue;
    std::sort(First, Last, [](const TPiece& A, const TPiece& B) { return A.FromStop < B.FromStop; });
    TWholeRun& Whole = Result.Runs[Run];
    Whole = {static_cast<std::uint32_t>(Result.Towns.size()), 0, First->Days, RouteOf[Run]};
    Result.Towns.push_back(First->From);
    Result.Minutes.push_back(First->Departure);
    for (auto Piece = First; Piece != Last; ++Piece) {
      Result.Towns.push_back(Piece->To);
      Result.Minutes.push_back(NextAt(Result.Minutes.back(), Piece->Arrival));
    }
    Whole.StopCount = static_cast<std::uint32_t>(Result.Towns.size()) - Whole.FirstStop;
  }
  return Result;
}

// GoesOnAs of every run (see the header).
std::vector<TRunNumber> Continuations(const TTimetableModel& Model, const TRuns& Runs) {
  std::map<std::pair<TVehicleNumber, TTownNumber>, std::vector<TRunNumber>> Starting;
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run)
    if (Runs.Runs[Run].StopCount >= 2)
      Starting[{Model.VehicleOfRun(Run), Runs.Towns[Runs.Runs[Run].FirstStop]}].push_back(Run);
  const auto FirstMinute = [&](TRunNumber Run) { return Runs.Minutes[Runs.Runs[Run].FirstStop]; };
  for (auto& [Key, Candidates] : Starting)
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [&](TRunNumber A, TRunNumber B) { return FirstMinute(A) < FirstMinute(B); });
  std::vector<TRunNumber> GoesOnAs(Runs.Runs.size(), TJourneyTimetable::NoRun);
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run) {
    const TWholeRun& Whole = Runs.Runs[Run];
    if (Whole.StopCount < 2) continue;
    const std::uint32_t Last = Whole.FirstStop + Whole.StopCount - 1;
    const auto Found = Starting.find({Model.VehicleOfRun(Run), Runs.Towns[Last]});
    if (Found == Starting.end()) continue;
    const int Arrival = Runs.Minutes[Last];
    const TDays DaysThere = ShiftDays(Whole.Days, Arrival / MinutesPerDay);
    for (const TRunNumber Next : Found->second) {
      const TWholeRun& Other = Runs.Runs[Next];
      if (Other.Route != Whole.Route && FirstMinute(Next) >= Arrival % MinutesPerDay &&
          (Other.Days & DaysThere) == DaysThere) {
        GoesOnAs[Run] = Next;
        break;
      }
    }
  }
  return GoesOnAs;
}

struct TTrip {
  TRunNumber Run;
  TDays Days;
  std::vector<TTownNumber> Towns;
  std::vector<int> Minutes;
};

// The trip that begins with Run: its stops and those of the runs it goes on
// as.
TTrip TripOf(TRunNumber Run, const TRuns& Runs, const std::vector<TRunNumber>& GoesOnAs) {
  TTrip Trip{Run, Runs.Runs[Run].Days, {}, {}};
  std::vector<TRunNumber> Taken;
  for (TRunNumber On = Run; On != TJourneyTimetable::NoRun;
       On = GoesOnAs[On]) {
    if (std::find(Taken.begin(), Taken.end(), On) != Taken.end()) break;
    Taken.push_back(On);
    const TWholeRun& Whole = Runs.Runs[On];
    const int Base = Trip.Minutes.empty() ? 0 : Trip.Minutes.back() / MinutesPerDay * MinutesPerDay;
    for (std::uint32_t Stop = 0; Stop < Whole.StopCount; ++Stop) {
      Trip.Towns.push_back(Runs.Towns[Whole.FirstStop + Stop]);
      Trip.Minutes.push_back(Base + Runs.Minutes[Whole.FirstStop + Stop]);
    }
  }
  return Trip;
}

// Trip can follow Last in a group whose first trip is First: it reaches no
// town sooner than Last, nor a day or more after First.
bool Follows(const TTrip& Trip, const TTrip& First, const TTrip& Last) {
  for (std::size_t Stop = 0; Stop < Trip.Minutes.size(); ++Stop)
    if (Trip.Minutes[Stop] < Last.Minutes[Stop] || Trip.Minutes[Stop] - First.Minutes[Stop] > MinutesPerDay)
      return false;
  return true;
}

}  // namespace

TJourneyTimetable::TJourneyTimetable(TModelPointer Model) : FModel(std::move(Model)) {
  if (!FModel) quillet::RaiseInvalidIndex();
  const TRuns Runs = GatherRuns(*FModel);
  FGoesOnAs = Continuations(*FModel, Runs);
  std::map<std::vector<TTownNumber>, std::vector<TTrip>> ByTowns;
  for (TRunNumber Run = 0; Run < Runs.Runs.size(); ++Run) {
    if (Runs.Runs[Run].StopCount < 2) continue;
    TTrip Trip = TripOf(Run, Runs, FGoesOnAs);
    std::vector<TTownNumber> Towns = Trip.Towns;
    ByTowns[std::move(Towns)].push_back(std::move(Trip));
  }
  std::vector<std::vector<TTownStop>> AtTown(FModel->TownCount());
  for (auto& [Towns, Trips] : ByTowns) {
    std::sort(Trips.begin(), Trips.end(), [](const TTrip& A, const TTrip& B) {
      return std::tie(A.Minutes, A.Run) < std::tie(B.Minutes, B.Run);
    });
    std::vector<std::vector<const TTrip*>> Split;
    for (const TTrip& Trip : Trips) {
      const auto Fits = std::find_if(Split.begin(), Split.end(), [&](const std::vector<const TTrip*>& Group) {
        return Follows(Trip, *Group.front(), *Group.back());
      });
      if (Fits == Split.end())
        Split.push_back({&Trip});
      else
        Fits->push_back(&Trip);
    }
    const std::uint32_t StopCount = static_cast<std::uint32_t>(Towns.size());
    for (const auto& Members : Split) {
      const auto Number = static_cast<std::uint32_t>(FGroups.size());
      FGroups.push_back({static_cast<std::uint32_t>(FStops.size()), StopCount,
                         static_cast<std::uint32_t>(FTripDays.size()), static_cast<std::uint32_t>(Members.size()),
                         static_cast<std::uint32_t>(FTimes.size())});
      for (std::uint32_t Stop = 0; Stop < StopCount; ++Stop) {
        FStops.push_back(Towns[Stop]);
        AtTown[Towns[Stop]].push_back({Number, Stop});
        for (const TTrip* Trip : Members) FTimes.push_back(Trip->Minutes[Stop]);
      }
      for (const TTrip* Trip : Members) {
        FTripDays.push_back(Trip->Days);
        FTripRun.push_back(Trip->Run);
      }
    }
  }
  FTownStopBegin.push_back(0);
  for (const auto& Stops : AtTown) {
    FTownStops.insert(FTownStops.end(), Stops.begin(), Stops.end());
    FTownStopBegin.push_back(static_cast<std::uint32_t>(FTownStops.size()));
  }
  LayLeastRides();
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
  std::sort(Rides.begin(), Rides.end(),
            [](const TRide& A, const TRide& B) { return std::tie(A.To, A.From, A.Minutes) < std::tie(B.To, B.From, B.Minutes); });
  FRideBegin.assign(FModel->TownCount() + 1, 0);
  for (std::size_t Index = 0; Index < Rides.size(); ++Index) {
    if (Index > 0 && Rides[Index].To == Rides[Index - 1].To && Rides[Index].From == Rides[Index - 1].From) continue;
    FRides.push_back({Rides[Index].From, Rides[Index].Minutes});
    ++FRideBegin[Rides[Index].To + 1];
  }
  std::partial_sum(FRideBegin.begin(), FRideBegin.end(), FRideBegin.begin());
}

std::size_t TJourneyTimetable::MemoryBytes() const noexcept {
  return FGroups.capacity() * sizeof(TGroup) + FStops.capacity() * sizeof(TTownNumber) +
         FTimes.capacity() * sizeof(int) + FTripDays.capacity() +
         FTripRun.capacity() * sizeof(TRunNumber) + FTownStopBegin.capacity() * sizeof(std::uint32_t) +
         FTownStops.capacity() * sizeof(TTownStop) + FGoesOnAs.capacity() * sizeof(TRunNumber) +
         FRideBegin.capacity() * sizeof(std::uint32_t) + FRides.capacity() * sizeof(TLeastRide);
}

}  // namespace varnak
