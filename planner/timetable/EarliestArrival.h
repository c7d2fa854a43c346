#pragma once
// The connection search on a timetable model: the earliest arrival at one
// town from another, leaving at a clock time on a weekday.
//
// It is the town graph's search (TMathGraph::ShortestPath with the route
// edges' hooks, uSearchRoutine.h) compiled for the model, and gives the same
// path: distances are minutes since the departure time; a town is expanded
// in order of least distance, equal distances in town order, only while its
// distance is below the arrival town's; an edge costs the minutes from the
// clock time at its start town to the arrival of the run that
// TTimetableModel::NextDeparture chooses (an edge without a run cannot be
// travelled); a town takes a new distance only when it is strictly lower,
// through its start town's edges in their order; distances from 100000
// minutes on count as unreached.
//
// Threads: a TEarliestArrival is the scratch state of one search at a time
// (labels, queue, path); the model is only read. Any number of threads can
// search one model at once, each with its own TEarliestArrival. Reusing one
// for many searches saves allocating its arrays again.

#include <cstdint>
#include <optional>
#include <vector>

#include "planner/timetable/JourneyLeg.h"
#include "planner/timetable/TimetableModel.h"

namespace varnak {

// Minutes of a town the search found no path to.
inline constexpr std::uint32_t UnreachedMinutes = 100000;

// One edge of the path and the run taken along it.
struct TJourneyStep {
  TEdgeNumber Edge;
  TRunChoice Run;
};

class TEarliestArrival {
public:
  // Searches Model from town From at Time (minutes since midnight) on Day
  // (weekday letter or blank) to town To. Returns the legs in the
  // journey's order, one per stretch of consecutive steps with the same
  // vehicle text (whatever their routes); empty when To is unreached or is
  // From. The legs and GetMinutes stay valid until the next Search
  // on this object. Model need not outlive the call.
  // REQUIRES: From, To < Model.TownCount() (raises quillet::EInvalidIndex);
  // 0 <= Time < 1440 and Day a weekday letter or a blank (raises
  // quillet::EConvertError). Raises nothing else.
  const std::vector<TJourneyLeg>& Search(const TTimetableModel& Model, TTownNumber From, TTownNumber To, int Time,
                                       char Day);

  // Minutes from the departure time to Town in the last search, the
  // distance of the town graph's search: UnreachedMinutes for a town that
  // it did not reach. REQUIRES: Town below the last model's TownCount
  // (raises quillet::EInvalidIndex).
  std::uint32_t GetMinutes(TTownNumber Town) const;
  // The edge and run through which the last search reached Town best; none
  // for its source and for the towns it did not reach. REQUIRES as
  // GetMinutes.
  std::optional<TJourneyStep> GetStep(TTownNumber Town) const;

private:
  struct TLabel {
    std::uint32_t Minutes;
    // The edge through which the town was reached best and its run; Edge is
    // NoEdge for the source and unreached towns.
    TEdgeNumber Edge;
    TRunChoice Run;
  };
  static constexpr TEdgeNumber NoEdge = TEdgeNumber{~std::uint32_t{0}};

  void Reset(std::uint32_t TownCount);
  void Expand(const TTimetableModel& Model, TTownNumber Town, int Time, char Day);
  void CollectPath(const TTimetableModel& Model, TTownNumber From, TTownNumber To);
  void CollectLegs(const TTimetableModel& Model, int Time);

  std::vector<TLabel> FLabels;
  std::vector<std::uint8_t> FExpanded;
  // The queue: (minutes << 32 | town), least first; entries whose minutes
  // are no longer the town's are skipped.
  std::vector<std::uint64_t> FQueue;
  std::uint32_t FBound = UnreachedMinutes;
  TTownNumber FTarget{0};
  std::vector<TJourneyStep> FPath;
  std::vector<TJourneyLeg> FLegs;
};

}  // namespace varnak
