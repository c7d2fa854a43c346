/*
 * Finds the earliest arrival with Dijkstra's algorithm, where the cost of an edge depends on the
 * clock time at which its start town is reached. Search resets the labels, takes towns from a
 * binary heap in order of distance and lets Expand lower the labels of their neighbours. Each
 * label keeps the edge and run that gave it, so CollectPath can walk back from the target and
 * CollectLegs can join the steps into legs. Labels and legs remain for the getters until the next
 * Search overwrites them.
 */
#include "planner/timetable/EarliestArrival.h"

#include <algorithm>
#include <functional>

#include "quillet/ObjType.h"

namespace varnak {

namespace {

// With the minutes in the high half, comparing plain integers orders entries by minutes and then
// by town: 5 minutes to town 7 sorts before 6 minutes to town 0.
std::uint64_t QueueEntry(std::uint32_t Minutes, TTownNumber Town) {
  return std::uint64_t{Minutes} << 32 | Town;
}

}  // namespace

void TEarliestArrival::Reset(std::uint32_t TownCount) {
  FLabels.assign(TownCount, TLabel{UnreachedMinutes, NoEdge, {}});
  FExpanded.assign(TownCount, 0);
  FQueue.clear();
  FPath.clear();
  FLegs.clear();
  FBound = UnreachedMinutes;
}

const std::vector<TJourneyLeg>& TEarliestArrival::Search(const TTimetableModel& Model, TTownNumber From,
                                                       TTownNumber To, int Time, char Day) {
  if (From >= Model.TownCount() || To >= Model.TownCount()) quillet::RaiseInvalidIndex();
  if (Time < 0 || Time >= MinutesPerDay)
    throw quillet::EConvertError(std::to_string(Time) + " minutes is not a time of day");
  WeekdayIndex(Day);  // refuses anything but a weekday letter or a blank
  Reset(Model.TownCount());
  FTarget = To;
  FLabels[From].Minutes = 0;
  FQueue.push_back(QueueEntry(0, From));
  while (!FQueue.empty()) {
    // greater<> makes this a heap with the least entry first; the push in Expand must use the same
    // order, or the heap breaks.
    std::pop_heap(FQueue.begin(), FQueue.end(), std::greater<>());
    const std::uint64_t Least = FQueue.back();
    FQueue.pop_back();
    const auto Town = static_cast<TTownNumber>(Least);
    const auto Minutes = static_cast<std::uint32_t>(Least >> 32);
    // A lowered town is queued again and its old entry stays. If a town was queued at 50 and then
    // at 40, the entry of 40 expands it and the one of 50 is dropped here.
    if (FExpanded[Town] != 0 || Minutes != FLabels[Town].Minutes) continue;
    // Every town left is at least as far: none is expanded.
    if (Minutes >= FBound) break;
    Expand(Model, Town, Time, Day);
  }
  CollectPath(Model, From, To);
  CollectLegs(Model, Time);
  return FLegs;
}

void TEarliestArrival::Expand(const TTimetableModel& Model, TTownNumber Town, int Time, char Day) {
  FExpanded[Town] = 1;
  const std::uint32_t Reached = FLabels[Town].Minutes;
  const std::uint32_t Clock = static_cast<std::uint32_t>(Time) + Reached;
  // Leaving at 1410 with 45 minutes travelled gives a Clock of 1455: one day later, at minute 15.
  const char DayHere = WeekdayAfter(Day, static_cast<int>(Clock / MinutesPerDay));
  const int ClockHere = static_cast<int>(Clock % MinutesPerDay);
  const TDays Today = DayBits(DayHere);
  const std::span<const TModelEdge> Edges = Model.EdgesFrom(Town);
  const TModelView& Arrays = Model.Arrays();
  // The runs that the edges' lookups read lie far apart in memory: they are
  // asked for together, before the first lookup, so that the waits overlap.
  const std::size_t FirstEdge = static_cast<std::size_t>(Edges.data() - Arrays.Edges.data());
  for (std::size_t Index = 0; Index < Edges.size(); ++Index)
    __builtin_prefetch(&Arrays.Runs[Arrays.EdgeHourRuns[(FirstEdge + Index) * HoursPerEdge +
                                                        static_cast<std::size_t>(ClockHere / 60)]]);
  for (const TModelEdge& Edge : Edges) {
    TLabel& End = FLabels[Edge.ToTown];
    // No run costs less than the edge's least travel: an edge lowers only a
    // town farther than that.
    if (Edge.LeastTravel != TModelEdge::NoRuns && End.Minutes > Reached + Edge.LeastTravel) {
      const TRunChoice Run = Model.NextDeparture(Edge, ClockHere, Today);
      if (Run.Found) {
        const std::uint32_t Sum = Reached + static_cast<std::uint32_t>(MinutesToArrival(ClockHere, Run));
        if (Sum < End.Minutes) {
          // The edge's number is its offset in the model's edge array, which requires EdgesFrom to
          // give a view into that array, not a copy.
          End = {Sum, static_cast<TEdgeNumber>(&Edge - Arrays.Edges.data()), Run};
          FQueue.push_back(QueueEntry(Sum, Edge.ToTown));
          std::push_heap(FQueue.begin(), FQueue.end(), std::greater<>());
        }
      }
    }
    // Keeps the bound equal to the target's label, so that Search can stop before it has emptied
    // the queue.
    if (Edge.ToTown == FTarget) FBound = End.Minutes;
  }
}

void TEarliestArrival::CollectPath(const TTimetableModel& Model, TTownNumber From, TTownNumber To) {
  // An unreached target has no edge and a target equal to From ends the loop at once, so both
  // leave the path empty and no legs follow.
  for (TTownNumber Town = To; Town != From && FLabels[Town].Edge != NoEdge;) {
    const TLabel& Label = FLabels[Town];
    FPath.push_back({Label.Edge, Label.Run});
    Town = Model.Edge(Label.Edge).FromTown;
  }
  std::reverse(FPath.begin(), FPath.end());
}

void TEarliestArrival::CollectLegs(const TTimetableModel& Model, int Time) {
  for (std::size_t First = 0; First < FPath.size();) {
    const TVehicleNumber Vehicle = Model.VehicleOfRun(TRunNumber{FPath[First].Run.Run});
    std::size_t Last = First;
    while (Last + 1 < FPath.size() && Model.VehicleOfRun(TRunNumber{FPath[Last + 1].Run.Run}) == Vehicle) ++Last;
    const TTownNumber End = Model.Edge(FPath[Last].Edge).ToTown;
    // A leg of several stops may take more than a day, one ride less: the
    // departure is the arrival at the first stop less that ride.
    const TRunChoice& Boarded = FPath[First].Run;
    // With Time 480, a first stop reached after 90 minutes and a ride of 60, the leg departs at
    // 480 + 90 - 60 = 510.
    const auto FirstStop = static_cast<int>(FLabels[Model.Edge(FPath[First].Edge).ToTown].Minutes);
    FLegs.push_back({Model.Edge(FPath[First].Edge).FromTown, End, Vehicle,
                     Time + FirstStop - TravelMinutes(Boarded.Departure, Boarded.Arrival),
                     Time + static_cast<int>(FLabels[End].Minutes)});
    First = Last + 1;
  }
}

// Search stops at the target's distance, so a town farther away than the target may show a value
// that is not its least, or UnreachedMinutes. Before the first search there are no labels and any
// town raises.
std::uint32_t TEarliestArrival::GetMinutes(TTownNumber Town) const {
  if (Town >= FLabels.size()) quillet::RaiseInvalidIndex();
  return FLabels[Town].Minutes;
}

std::optional<TJourneyStep> TEarliestArrival::GetStep(TTownNumber Town) const {
  if (Town >= FLabels.size()) quillet::RaiseInvalidIndex();
  if (FLabels[Town].Edge == NoEdge) return std::nullopt;
  return TJourneyStep{FLabels[Town].Edge, FLabels[Town].Run};
}

}  // namespace varnak
