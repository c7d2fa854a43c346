#include "planner/timetable/JourneySearch.h"

#include <algorithm>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

constexpr int Day = MinutesPerDay;

int FloorDays(int Minutes) noexcept { return Minutes >= 0 ? Minutes / Day : -((-Minutes + Day - 1) / Day); }
// The end of the day after the day of Minute: no run leaving later is
// caught there.
int CatchEnd(int Minute) noexcept { return (FloorDays(Minute) + 2) * Day; }

}  // namespace

bool TJourneySearch::Earliest(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop, int Ready,
                              TTripOn& Found) const {
  const TJourneyTimetable& Timetable = *FTimetable;
  const int End = CatchEnd(Ready), Low = Timetable.StopLow(Group, Stop);
  for (int Start = FloorDays(Ready - Timetable.StopHigh(Group, Stop) + Day - 1); Start * Day + Low < End;
       ++Start) {
    const int Wanted = Ready - Start * Day;
    std::uint32_t First = 0, Count = Group.TripCount;
    while (Count > 0) {
      const std::uint32_t Half = Count / 2;
      if (Timetable.Time(Group, First + Half, Stop) < Wanted) {
        First += Half + 1;
        Count -= Half + 1;
      } else {
        Count = Half;
      }
    }
    const TDays Days = DaysOn(Start);
    for (std::uint32_t Trip = First; Trip < Group.TripCount; ++Trip) {
      if (Start * Day + Timetable.Time(Group, Trip, Stop) >= End) break;
      if (Timetable.Serves(Group, Trip, Stop) && RunTaken(Timetable.TripDays(Group, Trip), Days)) {
        Found = {Start, Trip};
        return true;
      }
    }
  }
  return false;
}

bool TJourneySearch::Latest(const TJourneyTimetable::TGroup& Group, std::uint32_t Stop, int Latest,
                            TTripOn& Found) const {
  const TJourneyTimetable& Timetable = *FTimetable;
  const int High = Timetable.StopHigh(Group, Stop);
  for (int Start = FloorDays(Latest - Timetable.StopLow(Group, Stop)); Start * Day + High >= FTime; --Start) {
    const int Wanted = Latest - Start * Day;
    std::uint32_t After = 0, Count = Group.TripCount;
    while (Count > 0) {
      const std::uint32_t Half = Count / 2;
      if (Timetable.Time(Group, After + Half, Stop) <= Wanted) {
        After += Half + 1;
        Count -= Half + 1;
      } else {
        Count = Half;
      }
    }
    const TDays Days = DaysOn(Start);
    for (std::uint32_t Trip = After; Trip-- > 0;) {
      if (Start * Day + Timetable.Time(Group, Trip, Stop) < FTime) break;
      if (Timetable.Serves(Group, Trip, Stop) && RunTaken(Timetable.TripDays(Group, Trip), Days)) {
        Found = {Start, Trip};
        return true;
      }
    }
  }
  return false;
}

void TJourneySearch::BoundRides() {
  FToDestination.assign(FTownCount, Unreached);
  FToDestination[FTo] = 0;
  FHeap.assign(1, {0, FTo});
  const auto Later = [](const auto& A, const auto& B) { return A.first > B.first; };
  while (!FHeap.empty()) {
    std::pop_heap(FHeap.begin(), FHeap.end(), Later);
    const auto [Minutes, Town] = FHeap.back();
    FHeap.pop_back();
    if (Minutes > FToDestination[Town]) continue;
    for (const TJourneyTimetable::TLeastRide& Ride : FTimetable->RidesInto(Town))
      if (Minutes + Ride.Minutes < FToDestination[Ride.From]) {
        FToDestination[Ride.From] = Minutes + Ride.Minutes;
        FHeap.push_back({Minutes + Ride.Minutes, Ride.From});
        std::push_heap(FHeap.begin(), FHeap.end(), Later);
      }
  }
}

void TJourneySearch::Mark(TTownNumber Town) {
  if (FIsMarked[Town]) return;
  FIsMarked[Town] = 1;
  FMarked.push_back(Town);
}

void TJourneySearch::QueueMarked(bool Forwards) {
  for (const TTownNumber Town : FBoardable) FIsBoardable[Town] = 0;
  FBoardable.clear();
  for (const TTownNumber Town : FMarked) {
    FIsMarked[Town] = 0;
    FIsBoardable[Town] = 1;
    FBoardable.push_back(Town);
    for (const TJourneyTimetable::TTownStop& At : FTimetable->StopsAt(Town)) {
      std::uint32_t& Queued = FQueuedStop[At.Group];
      if (Queued == NotQueued) {
        FQueue.push_back(At.Group);
        Queued = At.Stop;
      } else {
        Queued = Forwards ? std::min(Queued, At.Stop) : std::max(Queued, At.Stop);
      }
    }
  }
  FMarked.clear();
}

bool TJourneySearch::EarlierLeavesBy(const TJourneyTimetable::TGroup& Group, TTripOn Trip, std::uint32_t Stop,
                                     int Ready) const noexcept {
  // No trip before the one before leaves later (the group's trips never
  // overtake, and Time keeps a stop's times in order).
  return MinuteAt(Group, PreviousTrip(Group, Trip), Stop) >= Ready;
}

bool TJourneySearch::RidesBetween(const TJourneyTimetable::TGroup& Group, TTripOn Trip, std::uint32_t One,
                                  std::uint32_t Other) const noexcept {
  const TJourneyTimetable& Timetable = *FTimetable;
  return Timetable.Serves(Group, Trip.Trip, One) && Timetable.Serves(Group, Trip.Trip, Other) &&
         RunTaken(Timetable.TripDays(Group, Trip.Trip), DaysOn(Trip.Day));
}

bool TJourneySearch::RideOn(const TJourneyTimetable::TGroup& Group, const TRide& Ride, std::uint32_t Stop,
                            TTripOn& Found) const {
  if (FTimetable->Serves(Group, Ride.Trip.Trip, Stop)) {
    Found = Ride.Trip;
    return true;
  }
  for (TTripOn Trip = NextTrip(Group, Ride.Trip); MinuteAt(Group, Trip, Ride.Stop) < Ride.Window;
       Trip = NextTrip(Group, Trip))
    if (RidesBetween(Group, Trip, Ride.Stop, Stop)) {
      Found = Trip;
      return true;
    }
  return false;
}

bool TJourneySearch::RideBack(const TJourneyTimetable::TGroup& Group, const TRide& Ride, std::uint32_t Stop,
                              TTripOn& Found) const {
  if (FTimetable->Serves(Group, Ride.Trip.Trip, Stop)) {
    Found = Ride.Trip;
    return true;
  }
  for (TTripOn Trip = PreviousTrip(Group, Ride.Trip);; Trip = PreviousTrip(Group, Trip)) {
    // Earlier trips reach the ride's stop sooner still: too soon once the
    // traveller could no longer wait there for the vehicle left by.
    const int Arrival = MinuteAt(Group, Trip, Ride.Stop);
    if (Arrival < FTime || Ride.Window >= CatchEnd(Arrival + FChange)) return false;
    if (RidesBetween(Group, Trip, Ride.Stop, Stop)) {
      Found = Trip;
      return true;
    }
  }
}

TJourneySearch::TReach TJourneySearch::ReachForward(const TJourneyTimetable::TGroup& Group,
                                                    std::uint32_t Stop) const {
  // Most scans hold a single ride, whose trip serves the stop.
  if (FRides.size() == 1 && FTimetable->Serves(Group, FRides[0].Trip.Trip, Stop))
    return {FRides[0].Trip, FRides[0].Stop, MinuteAt(Group, FRides[0].Trip, Stop)};
  TReach Best{{}, 0, Unreached};
  TTripOn Trip{};
  for (const TRide& Ride : FRides)
    if (RideOn(Group, Ride, Stop, Trip) && MinuteAt(Group, Trip, Stop) < Best.Minute)
      Best = {Trip, Ride.Stop, MinuteAt(Group, Trip, Stop)};
  return Best;
}

TJourneySearch::TReach TJourneySearch::ReachBackward(const TJourneyTimetable::TGroup& Group,
                                                     std::uint32_t Stop) const {
  TReach Best{{}, 0, -Unreached};
  TTripOn Trip{};
  for (const TRide& Ride : FRides)
    if (RideBack(Group, Ride, Stop, Trip) && MinuteAt(Group, Trip, Stop) > Best.Minute)
      Best = {Trip, Ride.Stop, MinuteAt(Group, Trip, Stop)};
  return Best;
}

void TJourneySearch::AddRide(const TJourneyTimetable::TGroup& Group, const TRide& Ride, bool Forwards) {
  const TJourneyTimetable& Timetable = *FTimetable;
  // A trip that serves every stop on gives them all itself; an earlier one
  // (forward; a later one, backward) then comes no worse at each.
  const auto Whole = [&](TTripOn Trip) {
    return Forwards ? Timetable.ServesFrom(Group, Trip.Trip, Ride.Stop)
                    : Timetable.ServesUpTo(Group, Trip.Trip, Ride.Stop);
  };
  const auto NoWorse = [&](TTripOn Trip, TTripOn Than) { return Forwards ? !(Than < Trip) : !(Trip < Than); };
  for (const TRide& Other : FRides)
    if (Whole(Other.Trip) && NoWorse(Other.Trip, Ride.Trip)) return;
  if (Whole(Ride.Trip))
    std::erase_if(FRides, [&](const TRide& Other) { return NoWorse(Ride.Trip, Other.Trip); });
  FRides.push_back(Ride);
}

void TJourneySearch::DropHopeless(int Round) {
  const int* Before = &FArrivals[static_cast<std::size_t>(Round - 1) * FTownCount];
  const int Best = Before[FTo];
  std::erase_if(FMarked, [&](TTownNumber Town) {
    if (!Hopeless(ReadyAt(Before, Town), Town, Best)) return false;
    FIsMarked[Town] = 0;
    return true;
  });
}

void TJourneySearch::ClearMarks() {
  for (const TTownNumber Town : FMarked) FIsMarked[Town] = 0;
  FMarked.clear();
  for (const TTownNumber Town : FBoardable) FIsBoardable[Town] = 0;
  FBoardable.clear();
}

void TJourneySearch::ScanForward(std::uint32_t GroupNumber, std::uint32_t First, int Round) {
  const TJourneyTimetable& Timetable = *FTimetable;
  const TJourneyTimetable::TGroup& Group = Timetable.Group(GroupNumber);
  const int* Before = &FArrivals[static_cast<std::size_t>(Round - 1) * FTownCount];
  int* Now = &FArrivals[static_cast<std::size_t>(Round) * FTownCount];
  TParent* Parents = &FForwardParents[static_cast<std::size_t>(Round) * FTownCount];
  FRides.clear();
  for (std::uint32_t Stop = First; Stop < Group.StopCount; ++Stop) {
    const TTownNumber Town = Timetable.StopTown(Group, Stop);
    const TReach Reach = ReachForward(Group, Stop);
    if (Reach.Minute < Now[Town] && !Hopeless(Reach.Minute, Town, Now[FTo]) &&
        !Timetable.LeavingOnly(Group, Stop)) {
      Now[Town] = Reach.Minute;
      Parents[Town] = {GroupNumber, Reach.Trip, Reach.Stop, Stop};
      Mark(Town);
    }
    // A town the round before did not improve gives the trip it gave
    // then, whose arrivals are known already.
    if (Stop + 1 == Group.StopCount || !FIsBoardable[Town] || Timetable.ArrivingOnly(Group, Stop)) continue;
    const int Ready = ReadyAt(Before, Town);
    if (Hopeless(Ready, Town, Now[FTo])) continue;
    // Nothing caught here beats the trip that reaches the stop first when
    // that one serves every stop on and is the first to catch.
    if (Reach.Minute != Unreached && Timetable.ServesFrom(Group, Reach.Trip.Trip, Stop) &&
        (Ready > Reach.Minute || !EarlierLeavesBy(Group, Reach.Trip, Stop, Ready)))
      continue;
    TTripOn Caught{};
    if (Earliest(Group, Stop, Ready, Caught)) AddRide(Group, {Caught, Stop, CatchEnd(Ready)}, true);
  }
}

int TJourneySearch::Forward(int MaxRounds) {
  FArrivals.assign(FTownCount, Unreached);
  FArrivals[FFrom] = FTime;
  Mark(FFrom);
  int Round = 0;
  while (!FMarked.empty() && (MaxRounds < 0 || Round < MaxRounds)) {
    ++Round;
    const std::size_t Base = static_cast<std::size_t>(Round) * FTownCount;
    FArrivals.resize(Base + FTownCount);
    std::copy_n(FArrivals.begin() + static_cast<std::ptrdiff_t>(Base - FTownCount), FTownCount,
                FArrivals.begin() + static_cast<std::ptrdiff_t>(Base));
    if (FForwardParents.size() < Base + FTownCount) FForwardParents.resize(Base + FTownCount);
    DropHopeless(Round);
    QueueMarked(true);
    for (const std::uint32_t Group : FQueue) {
      ScanForward(Group, FQueuedStop[Group], Round);
      FQueuedStop[Group] = NotQueued;
    }
    FQueue.clear();
  }
  ClearMarks();
  return Round;
}

std::vector<TJourneyLeg> TJourneySearch::ForwardLegs(int Round) const {
  const TJourneyTimetable& Timetable = *FTimetable;
  std::vector<TJourneyLeg> Legs;
  TTownNumber Town = FTo;
  while (Town != FFrom) {
    const auto At = [&](int R) { return FArrivals[static_cast<std::size_t>(R) * FTownCount + Town]; };
    while (Round > 1 && At(Round - 1) == At(Round)) --Round;
    const TParent& Parent = FForwardParents[static_cast<std::size_t>(Round) * FTownCount + Town];
    const TJourneyTimetable::TGroup& Group = Timetable.Group(Parent.Group);
    const TTownNumber Start = Timetable.StopTown(Group, Parent.Board);
    Legs.push_back({Start, Town, Timetable.Model().VehicleOfRun(Timetable.TripRun(Group, Parent.Trip.Trip)),
                    MinuteAt(Group, Parent.Trip, Parent.Board), At(Round)});
    Town = Start;
    --Round;
  }
  std::reverse(Legs.begin(), Legs.end());
  return Legs;
}

void TJourneySearch::ScanBackward(std::uint32_t GroupNumber, std::uint32_t Last, int Round, int Rounds) {
  const TJourneyTimetable& Timetable = *FTimetable;
  const TJourneyTimetable::TGroup& Group = Timetable.Group(GroupNumber);
  const int* Before = &FDepartures[static_cast<std::size_t>(Round - 1) * FTownCount];
  int* Now = &FDepartures[static_cast<std::size_t>(Round) * FTownCount];
  // A traveller boards here having come with at most Rounds - Round
  // vehicles, so no sooner than the forward search reached the town then.
  const int* Reached = &FArrivals[static_cast<std::size_t>(Rounds - Round) * FTownCount];
  TParent* Parents = &FBackwardParents[static_cast<std::size_t>(Round) * FTownCount];
  FRides.clear();
  for (std::uint32_t Stop = Last + 1; Stop-- > 0;) {
    const TTownNumber Town = Timetable.StopTown(Group, Stop);
    const TReach Reach = ReachBackward(Group, Stop);
    if (Reach.Minute > Now[Town] && Reached[Town] != Unreached && !Timetable.ArrivingOnly(Group, Stop) &&
        Reach.Minute >= ReadyAt(Reached, Town)) {
      Now[Town] = Reach.Minute;
      Parents[Town] = {GroupNumber, Reach.Trip, Stop, Reach.Stop};
      Mark(Town);
    }
    if (Stop == 0 || !FIsBoardable[Town] || Timetable.LeavingOnly(Group, Stop)) continue;
    const int Leave = Before[Town];
    const int LatestArrival = Town == FTo ? Leave : Leave - FChange;
    // Nothing left here beats the trip that leaves the stop last when that
    // one serves every stop before and passes it after LatestArrival.
    if (Reach.Minute != -Unreached && Timetable.ServesUpTo(Group, Reach.Trip.Trip, Stop) &&
        LatestArrival < Reach.Minute)
      continue;
    TTripOn Caught{};
    if (Latest(Group, Stop, LatestArrival, Caught) &&
        (Town == FTo || Leave < CatchEnd(MinuteAt(Group, Caught, Stop) + FChange)))
      AddRide(Group, {Caught, Stop, Town == FTo ? -Unreached : Leave}, false);
  }
}

bool TJourneySearch::Backward(int Arrival, int Rounds, std::vector<TJourneyLeg>& Legs) {
  const TJourneyTimetable& Timetable = *FTimetable;
  FDepartures.assign(FTownCount, -Unreached);
  FDepartures[FTo] = Arrival;
  Mark(FTo);
  if (FBackwardParents.size() < static_cast<std::size_t>(Rounds + 1) * FTownCount)
    FBackwardParents.resize(static_cast<std::size_t>(Rounds + 1) * FTownCount);
  for (int Round = 1; Round <= Rounds; ++Round) {
    const std::size_t Base = static_cast<std::size_t>(Round) * FTownCount;
    FDepartures.resize(Base + FTownCount);
    std::copy_n(FDepartures.begin() + static_cast<std::ptrdiff_t>(Base - FTownCount), FTownCount,
                FDepartures.begin() + static_cast<std::ptrdiff_t>(Base));
    QueueMarked(false);
    for (const std::uint32_t Group : FQueue) {
      ScanBackward(Group, FQueuedStop[Group], Round, Rounds);
      FQueuedStop[Group] = NotQueued;
    }
    FQueue.clear();
  }
  ClearMarks();
  int Round = Rounds;
  TTownNumber Town = FFrom;
  if (FDepartures[static_cast<std::size_t>(Round) * FTownCount + Town] == -Unreached) return false;
  Legs.clear();
  while (Town != FTo) {
    const auto At = [&](int R) { return FDepartures[static_cast<std::size_t>(R) * FTownCount + Town]; };
    if (Round < 1 || At(Round) == -Unreached) return false;
    while (Round > 1 && At(Round - 1) == At(Round)) --Round;
    const TParent& Parent = FBackwardParents[static_cast<std::size_t>(Round) * FTownCount + Town];
    const TJourneyTimetable::TGroup& Group = Timetable.Group(Parent.Group);
    const TTownNumber End = Timetable.StopTown(Group, Parent.Alight);
    Legs.push_back({Town, End, Timetable.Model().VehicleOfRun(Timetable.TripRun(Group, Parent.Trip.Trip)),
                    At(Round), MinuteAt(Group, Parent.Trip, Parent.Alight)});
    Town = End;
    --Round;
  }
  return true;
}

bool TJourneySearch::Allowed(const std::vector<TJourneyLeg>& Legs, int Arrival) const {
  int Ready = FTime;
  for (const TJourneyLeg& Leg : Legs) {
    if (Leg.Departure < Ready || Leg.Departure >= CatchEnd(Ready)) return false;
    Ready = Leg.Arrival + FChange;
  }
  return !Legs.empty() && Legs.back().Arrival <= Arrival;
}

const std::vector<TJourney>& TJourneySearch::Search(const TJourneyTimetable& Timetable, TTownNumber From,
                                                    TTownNumber To, int Time, char DayLetter,
                                                    const TJourneyOptions& Options) {
  const std::uint32_t Towns = Timetable.Model().TownCount();
  if (From >= Towns || To >= Towns) quillet::RaiseInvalidIndex();
  if (Time < 0 || Time >= Day) throw quillet::EConvertError("Invalid Time");
  if (Options.ChangeTime < 0 || Options.ChangeTime > MaxChangeTime)
    throw quillet::EConvertError("Invalid change time");
  if (Options.MaxChanges < NoChangeBound || Options.MaxChanges > MaxChangesBound)
    throw quillet::EConvertError("Invalid number of changes");
  FDayIndex = WeekdayIndex(DayLetter);
  FTimetable = &Timetable;
  FTownCount = Towns;
  FFrom = From;
  FTo = To;
  FTime = Time;
  FChange = Options.ChangeTime;
  FJourneys.clear();
  FIsMarked.assign(Towns, 0);
  FIsBoardable.assign(Towns, 0);
  FQueuedStop.assign(Timetable.GroupCount(), NotQueued);
  if (From == To) return FJourneys;
  BoundRides();
  const int LastRound = Forward(Options.MaxChanges < 0 ? -1 : Options.MaxChanges + 1);
  std::vector<TJourneyLeg> Latest;
  // Later rounds arrive sooner: the earliest arrival comes first.
  for (int Round = LastRound; Round >= 1; --Round) {
    const int Arrival = FArrivals[static_cast<std::size_t>(Round) * Towns + To];
    if (Arrival >= FArrivals[static_cast<std::size_t>(Round - 1) * Towns + To]) continue;
    TJourney Journey{0, Arrival, 0, {}};
    Journey.Legs = Backward(Arrival, Round, Latest) && Allowed(Latest, Arrival) ? Latest : ForwardLegs(Round);
    Journey.Departure = Journey.Legs.front().Departure;
    Journey.Changes = static_cast<int>(Journey.Legs.size()) - 1;
    FJourneys.push_back(std::move(Journey));
  }
  return FJourneys;
}

}  // namespace varnak
