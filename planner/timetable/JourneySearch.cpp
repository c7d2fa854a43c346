#include "planner/timetable/JourneySearch.h"

#include <algorithm>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

constexpr int Day = MinutesPerDay;

// Rounds down for negative minutes too, where plain division would round towards zero: -1 gives
// day -1, and so does -1440.
int FloorDays(int Minutes) noexcept { return Minutes >= 0 ? Minutes / Day : -((-Minutes + Day - 1) / Day); }
// The end of the day after the day of Minute: no run leaving later is
// caught there.
int CatchEnd(int Minute) noexcept { return (FloorDays(Minute) + 2) * Day; }

// The way's order of minutes: A comes before B, sooner forward and later
// backward.
template <bool Forwards>
constexpr bool Before(int A, int B) noexcept {
  return Forwards ? A < B : A > B;
}
// Whether Minute lies within a ride's Limit (TRide).
template <bool Forwards>
constexpr bool Within(int Minute, int Limit) noexcept {
  return Forwards ? Minute < Limit : Minute >= Limit;
}

}  // namespace

template <TJourneySearch::TWay Way>
bool TJourneySearch::FirstCatch(const TGroup& Group, std::uint32_t Stop, int Bound, int Limit,
                                TTripOn& Found) const {
  constexpr bool Forwards = Way == TWay::Forward;
  const TJourneyTimetable& Timetable = *FTimetable;
  const std::span<const int> Times = Timetable.Times(Group, Stop);
  const int Low = Times.front(), High = Times.back();
  // Days in the way's order, from the first on which a trip is at Stop at
  // or beyond Bound, while the day's first trip in the way's order is
  // within Limit.
  for (int Start = Forwards ? FloorDays(Bound - High + Day - 1) : FloorDays(Bound - Low);
       Within<Forwards>(Start * Day + (Forwards ? Low : High), Limit); Start += Forwards ? 1 : -1) {
    const int Wanted = Bound - Start * Day;
    // The trips at or beyond Wanted, in the way's order.
    const auto Count = static_cast<std::ptrdiff_t>(Times.size());
    std::ptrdiff_t Trip = Forwards ? std::lower_bound(Times.begin(), Times.end(), Wanted) - Times.begin()
                                   : std::upper_bound(Times.begin(), Times.end(), Wanted) - Times.begin() - 1;
    const TDays Days = DaysOn(Start);
    for (; Trip >= 0 && Trip < Count; Trip += Forwards ? 1 : -1) {
      const auto Number = static_cast<std::uint32_t>(Trip);
      if (!Within<Forwards>(Start * Day + Times[Number], Limit)) break;
      if (Timetable.Serves(Group, Number, Stop) && RunTaken(Timetable.TripDays(Group, Number), Days)) {
        Found = {Start, Number};
        return true;
      }
    }
  }
  return false;
}

// Dijkstra's search from the destination against the direction of travel. It adds up least ride
// times without waits or changes, so the result is a lower bound on the time still needed. Towns
// with no way to the destination stay Unreached.
void TJourneySearch::BoundRides() {
  FToDestination.assign(FTownCount, Unreached);
  FToDestination[FTo] = 0;
  FHeap.assign(1, {0, FTo});
  // The standard heap keeps its greatest element in front; the reversed comparison puts the least
  // minutes there.
  const auto Later = [](const auto& A, const auto& B) { return A.first > B.first; };
  while (!FHeap.empty()) {
    std::pop_heap(FHeap.begin(), FHeap.end(), Later);
    // A copy, because pop_back destroys the element.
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

// The flag keeps a town in FMarked once, however many groups improve it in a round. List and flags
// have to change together.
void TJourneySearch::Mark(TTownNumber Town) {
  if (FIsMarked[Town]) return;
  FIsMarked[Town] = 1;
  FMarked.push_back(Town);
}

template <TJourneySearch::TWay Way>
void TJourneySearch::QueueMarked() {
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
        Queued = Way == TWay::Forward ? std::min(Queued, At.Stop) : std::max(Queued, At.Stop);
      }
    }
  }
  FMarked.clear();
}

bool TJourneySearch::RidesBetween(const TGroup& Group, TTripOn Trip, std::uint32_t One,
                                  std::uint32_t Other) const noexcept {
  const TJourneyTimetable& Timetable = *FTimetable;
  return Timetable.Serves(Group, Trip.Trip, One) && Timetable.Serves(Group, Trip.Trip, Other) &&
         RunTaken(Timetable.TripDays(Group, Trip.Trip), DaysOn(Trip.Day));
}

template <TJourneySearch::TWay Way>
bool TJourneySearch::RideTo(const TGroup& Group, const TRide& Ride, std::uint32_t Stop,
                            TTripOn& Found) const {
  constexpr bool Forwards = Way == TWay::Forward;
  if (FTimetable->Serves(Group, Ride.Trip.Trip, Stop)) {
    Found = Ride.Trip;
    return true;
  }
  // Later trips (backward: earlier ones) are at the ride's stop later
  // (sooner) still: past the limit, none is caught there.
  for (TTripOn Trip = Neighbour<Forwards>(Group, Ride.Trip);
       Within<Forwards>(MinuteAt(Group, Trip, Ride.Stop), Ride.Limit);
       Trip = Neighbour<Forwards>(Group, Trip))
    if (RidesBetween(Group, Trip, Ride.Stop, Stop)) {
      Found = Trip;
      return true;
    }
  return false;
}

template <TJourneySearch::TWay Way>
TJourneySearch::TReach TJourneySearch::ReachAt(const TGroup& Group, std::uint32_t Stop) const {
  constexpr bool Forwards = Way == TWay::Forward;
  // Most scans hold a single ride, whose trip serves the stop.
  if (FRides.size() == 1 && FTimetable->Serves(Group, FRides[0].Trip.Trip, Stop))
    return {FRides[0].Trip, FRides[0].Stop, MinuteAt(Group, FRides[0].Trip, Stop)};
  TReach Best{{}, 0, Forwards ? Unreached : -Unreached};
  TTripOn Trip{};
  for (const TRide& Ride : FRides)
    if (RideTo<Way>(Group, Ride, Stop, Trip) && Before<Forwards>(MinuteAt(Group, Trip, Stop), Best.Minute))
      Best = {Trip, Ride.Stop, MinuteAt(Group, Trip, Stop)};
  return Best;
}

template <TJourneySearch::TWay Way>
void TJourneySearch::AddRide(const TGroup& Group, const TRide& Ride) {
  constexpr bool Forwards = Way == TWay::Forward;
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
  const int* Earlier = &FForward.Minutes[static_cast<std::size_t>(Round - 1) * FTownCount];
  const int Best = Earlier[FTo];
  std::erase_if(FMarked, [&](TTownNumber Town) {
    const int Ready = Town == FFrom ? FTime : Earlier[Town] + FChange;
    if (!Hopeless(Ready, Town, Best)) return false;
    FIsMarked[Town] = 0;
    return true;
  });
}

// A limit on rounds can end a search with towns still marked. The flags must be zero again before
// the other direction starts, as both use the same arrays; going by the lists avoids clearing the
// whole arrays.
void TJourneySearch::ClearMarks() {
  for (const TTownNumber Town : FMarked) FIsMarked[Town] = 0;
  FMarked.clear();
  for (const TTownNumber Town : FBoardable) FIsBoardable[Town] = 0;
  FBoardable.clear();
}

template <TJourneySearch::TWay Way>
void TJourneySearch::Scan(std::uint32_t GroupNumber, std::uint32_t First, int Round) {
  constexpr bool Forwards = Way == TWay::Forward;
  constexpr int Worst = Forwards ? Unreached : -Unreached;
  const TJourneyTimetable& Timetable = *FTimetable;
  const TGroup& Group = Timetable.Group(GroupNumber);
  TLabels& Labels = LabelsOf<Way>();
  const int* Earlier = &Labels.Minutes[static_cast<std::size_t>(Round - 1) * FTownCount];
  int* Now = &Labels.Minutes[static_cast<std::size_t>(Round) * FTownCount];
  TParent* Parents = &Labels.Parents[static_cast<std::size_t>(Round) * FTownCount];
  // Backward, a traveller leaves a town having come with at most
  // FBackwardRounds - Round vehicles, so no sooner than the forward search
  // reached it with as many.
  const int* Reached =
      Forwards ? nullptr : &FForward.Minutes[static_cast<std::size_t>(FBackwardRounds - Round) * FTownCount];
  const TTownNumber Origin = Forwards ? FFrom : FTo;
  FRides.clear();
  const std::uint32_t Stops = Forwards ? Group.StopCount - First : First + 1;
  for (std::uint32_t Step = 0; Step < Stops; ++Step) {
    const std::uint32_t Stop = Forwards ? First + Step : First - Step;
    const TTownNumber Town = Timetable.StopTown(Group, Stop);
    const TReach Reach = ReachAt<Way>(Group, Stop);
    // Where a traveller may get off (forward) or on (backward), and a
    // label that can still lead to a journey.
    const auto Kept = [&] {
      if (Forwards) return !Timetable.LeavingOnly(Group, Stop) && !Hopeless(Reach.Minute, Town, Now[FTo]);
      return !Timetable.ArrivingOnly(Group, Stop) && Reached[Town] != Unreached &&
             Reach.Minute >= (Town == FFrom ? FTime : Reached[Town] + FChange);
    };
    if (Before<Forwards>(Reach.Minute, Now[Town]) && Kept()) {
      Now[Town] = Reach.Minute;
      Parents[Town] = {GroupNumber, Reach.Trip, Reach.Stop};
      Mark(Town);
    }
    // A town the round before did not improve gives the trip it gave
    // then, whose rides are known already; trips are caught where a
    // traveller may get on (forward) or off (backward).
    if (Step + 1 == Stops || !FIsBoardable[Town] ||
        (Forwards ? Timetable.ArrivingOnly(Group, Stop) : Timetable.LeavingOnly(Group, Stop)))
      continue;
    const int Ready = Town == Origin ? Earlier[Town] : Earlier[Town] + (Forwards ? FChange : -FChange);
    if (Forwards && Hopeless(Ready, Town, Now[FTo])) continue;
    // Nothing caught here beats the trip that the rides give here when
    // that one serves every stop on and is the first to catch.
    if (Reach.Minute != Worst &&
        (Forwards ? Timetable.ServesFrom(Group, Reach.Trip.Trip, Stop)
                  : Timetable.ServesUpTo(Group, Reach.Trip.Trip, Stop)) &&
        (Before<Forwards>(Reach.Minute, Ready) ||
         Before<Forwards>(MinuteAt(Group, Neighbour<!Forwards>(Group, Reach.Trip), Stop), Ready)))
      continue;
    // Backward, the trip must reach the town in time for the vehicle left
    // by (CatchEnd of its arrival and change time past the departure).
    const int Limit = Forwards      ? CatchEnd(Ready)
                      : Town == FTo ? FTime
                                    : std::max(FTime, (FloorDays(Earlier[Town]) - 1) * Day - FChange);
    TTripOn Caught{};
    if (FirstCatch<Way>(Group, Stop, Ready, Limit, Caught)) AddRide<Way>(Group, {Caught, Stop, Limit});
  }
}

template <TJourneySearch::TWay Way>
int TJourneySearch::Rounds(int Minute, int MaxRounds) {
  TLabels& Labels = LabelsOf<Way>();
  const TTownNumber Origin = Way == TWay::Forward ? FFrom : FTo;
  Labels.Minutes.assign(FTownCount, Way == TWay::Forward ? Unreached : -Unreached);
  Labels.Minutes[Origin] = Minute;
  Mark(Origin);
  int Round = 0;
  while (!FMarked.empty() && (MaxRounds < 0 || Round < MaxRounds)) {
    ++Round;
    const std::size_t Base = static_cast<std::size_t>(Round) * FTownCount;
    Labels.Minutes.resize(Base + FTownCount);
    std::copy_n(Labels.Minutes.begin() + static_cast<std::ptrdiff_t>(Base - FTownCount), FTownCount,
                Labels.Minutes.begin() + static_cast<std::ptrdiff_t>(Base));
    if (Labels.Parents.size() < Base + FTownCount) Labels.Parents.resize(Base + FTownCount);
    if (Way == TWay::Forward) DropHopeless(Round);
    QueueMarked<Way>();
    for (const std::uint32_t Group : FQueue) {
      Scan<Way>(Group, FQueuedStop[Group], Round);
      FQueuedStop[Group] = NotQueued;
    }
    FQueue.clear();
  }
  ClearMarks();
  return Round;
}

template <TJourneySearch::TWay Way>
bool TJourneySearch::Legs(int Round, std::vector<TJourneyLeg>& Legs) const {
  constexpr bool Forwards = Way == TWay::Forward;
  const TJourneyTimetable& Timetable = *FTimetable;
  const TLabels& Labels = LabelsOf<Way>();
  const TTownNumber Origin = Forwards ? FFrom : FTo;
  Legs.clear();
  for (TTownNumber Town = Forwards ? FTo : FFrom; Town != Origin; --Round) {
    const auto At = [&](int R) { return Labels.Minutes[static_cast<std::size_t>(R) * FTownCount + Town]; };
    if (Round < 1 || At(Round) == (Forwards ? Unreached : -Unreached)) return false;
    while (Round > 1 && At(Round - 1) == At(Round)) --Round;
    const TParent& Parent = Labels.Parents[static_cast<std::size_t>(Round) * FTownCount + Town];
    const TGroup& Group = Timetable.Group(Parent.Group);
    const TTownNumber Other = Timetable.StopTown(Group, Parent.Caught);
    const TVehicleNumber Vehicle = Timetable.Model().VehicleOfRun(Timetable.TripRun(Group, Parent.Trip.Trip));
    const int Minute = MinuteAt(Group, Parent.Trip, Parent.Caught);
    Legs.push_back(Forwards ? TJourneyLeg{Other, Town, Vehicle, Minute, At(Round)}
                            : TJourneyLeg{Town, Other, Vehicle, At(Round), Minute});
    Town = Other;
  }
  if (Forwards) std::reverse(Legs.begin(), Legs.end());
  return true;
}

// Checks the whole chain once more, since Backward tests its waits ride by ride. After an arrival
// at 600 with change time 5, the next departure must lie from 605 up to but not including 2880,
// the end of the following day. The first leg needs no change time.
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
  const int LastRound = Rounds<TWay::Forward>(Time, Options.MaxChanges < 0 ? -1 : Options.MaxChanges + 1);
  std::vector<TJourneyLeg> Latest;
  // Later rounds arrive sooner: the earliest arrival comes first.
  for (int Round = LastRound; Round >= 1; --Round) {
    const int Arrival = FForward.Minutes[static_cast<std::size_t>(Round) * Towns + To];
    if (Arrival >= FForward.Minutes[static_cast<std::size_t>(Round - 1) * Towns + To]) continue;
    TJourney Journey{0, Arrival, 0, {}};
    FBackwardRounds = Round;
    const int Found = Rounds<TWay::Backward>(Arrival, Round);
    if (!Legs<TWay::Backward>(Found, Latest) || !Allowed(Latest, Arrival)) Legs<TWay::Forward>(Round, Latest);
    Journey.Legs = Latest;
    Journey.Departure = Journey.Legs.front().Departure;
    Journey.Changes = static_cast<int>(Journey.Legs.size()) - 1;
    FJourneys.push_back(std::move(Journey));
  }
  return FJourneys;
}

}  // namespace varnak
