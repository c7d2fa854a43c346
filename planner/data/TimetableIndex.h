#pragma once
// The timetables in memory: for every route edge, the runs that serve both
// of its towns, sorted by departure, so that the next departure is a binary
// search. It chooses exactly the runs that TSqlTimetable chooses (see there
// for the rule) and is rebuilt whenever the timetables change.
//
// Layout: the departures of all edges' runs (minutes since midnight, 2
// bytes each), and beside them one 8-byte entry per run (arrival, 2 bytes;
// the run's weekdays at the start town, 1 byte; the run's number among all
// runs read, 4 bytes); per edge the first position and count of its runs;
// one vehicle text per run, all routes' in one array so that a lookup reaches
// its vehicle with no further indirection. Edges that leave the same
// town lie side by side, since the search asks for them together, and the
// binary search reads only the compact departures.

#include <QSqlDatabase>
#include <cstdint>
#include <string>
#include <vector>

#include "planner/data/RouteTowns.h"
#include "planner/data/Timetable.h"
#include "planner/graph/uSearchRoutine.h"

namespace varnak {

class TTimetableIndex {
public:
  // Reads every route of Edges from Database (one statement per route) and
  // replaces the index. Raises EDatabaseError naming the route for a missing
  // table or column and for a malformed time; the index is empty then.
  void Build(QSqlDatabase& Database, const std::vector<TRouteTowns>& Routes,
             const std::vector<TEdgeStops>& Edges);
  void Clear();

  // The run for edge Edges[Slot] of the last Build from clock time Time
  // (minutes since midnight) on weekday Day (letter or blank). The vehicle
  // text belongs to the index and stays valid until the next Build or
  // Clear.
  // REQUIRES: 0 <= Slot < edge count (raises EDatabaseError).
  TRunChoice NextDeparture(int Slot, int Time, char Day) const;

  // Bytes held, and the number of stop times (times stored in the tables)
  // that the last Build read.
  std::size_t MemoryBytes() const noexcept;
  std::size_t StopTimes() const noexcept { return FStopTimes; }

private:
  struct TEntry {
    std::uint16_t Arrival;
    TDays Days;
    std::uint32_t Run;
  };
  static_assert(sizeof(TEntry) == 8);
  struct TRunOfEdge {
    std::uint16_t Departure;
    TEntry Entry;
  };
  // Next: the slot laid out after this one (the next edge leaving the same
  // town, if any), so that a lookup can fetch it ahead.
  struct TSlot {
    std::uint32_t Begin = 0, Count = 0, Next = 0;
  };

  // Reads route Route's runs (row order) into the entries of its edges
  // Slots, and its vehicles.
  void ReadRoute(QSqlDatabase& Database, const TRouteTowns& Route, const std::vector<int>& Slots,
                 const std::vector<TEdgeStops>& Edges, std::vector<std::vector<TRunOfEdge>>& PerEdge);
  // Stores the runs of every edge, those of edges leaving the same town
  // together.
  void Lay(const std::vector<TRouteTowns>& Routes, const std::vector<TEdgeStops>& Edges,
           std::vector<std::vector<TRunOfEdge>>& PerEdge);

  std::vector<std::uint16_t> FDepartures;
  std::vector<TEntry> FEntries;
  std::vector<TSlot> FSlots;
  std::vector<std::string> FVehicles;
  std::size_t FStopTimes = 0;
};

}  // namespace varnak
