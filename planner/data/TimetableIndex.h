#pragma once
// The timetables in memory: for every route edge, the runs that serve both
// of its towns, sorted by departure, so that the next departure is a short
// search. It chooses exactly the runs that TSqlTimetable chooses (see there
// for the rule) and is rebuilt whenever the timetables change.
//
// Layout, made for a search that asks each edge once and is bound by
// memory waits: every run of an edge is one 8-byte entry (departure, the
// run's weekdays at the start town and arrival packed in 32 bits, and
// the run's number among all runs read, which names its vehicle text), all
// edges' entries in one array. Each edge has a 64-byte slot: where its
// entries are, and where among them each hour's runs begin, so that a
// lookup reads the slot and one or two lines of entries, which it can ask
// for ahead (Prefetch). Edges that leave the same town lie side by side,
// since the search asks for them together.

#include <QSqlDatabase>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "planner/data/HugePageAllocator.h"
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
  // (minutes since midnight) on weekday Day (letter or blank); its Run
  // names its vehicle for RunVehicle until the next Build or Clear.
  // REQUIRES: 0 <= Slot < edge count (raises EDatabaseError).
  TRunChoice NextDeparture(int Slot, int Time, char Day) const;
  // The vehicle text of a run that NextDeparture chose; it belongs to the
  // index. REQUIRES: Run came from NextDeparture since the last Build
  // (raises EDatabaseError for a number the index does not hold).
  const std::string& RunVehicle(std::uint32_t Run) const;
  // Announces NextDeparture(Slot, Time, ...): starts fetching the slot, and
  // the next NextDeparture starts fetching the runs of every lookup
  // announced until then, so that the announced lookups wait for memory
  // together. Changes no answer. An unknown Slot is ignored, and so are
  // announcements beyond the first 16 before a lookup.
  void Prefetch(int Slot, int Time) const noexcept;
  // The least travel time (minutes from departure to arrival) among the
  // runs of edge Edges[Slot]: no run that NextDeparture chooses arrives
  // sooner after the clock time. Infinite for an edge without runs; 0 (no
  // bound) for an unknown Slot.
  double LeastTravel(int Slot) const noexcept {
    if (Slot < 0 || static_cast<std::size_t>(Slot) >= FLeastTravel.size()) return 0.0;
    const std::uint16_t Least = FLeastTravel[static_cast<std::size_t>(Slot)];
    return Least == NoRuns ? std::numeric_limits<double>::infinity() : Least;
  }
  // Starts fetching the slot of Slot, for a lookup that comes some time
  // later (it is announced then). An unknown Slot is ignored.
  void PrefetchSlot(int Slot) const noexcept {
    if (Slot >= 0 && static_cast<std::size_t>(Slot) < FSlots.size())
      __builtin_prefetch(&FSlots[static_cast<std::size_t>(Slot)]);
  }

  // Bytes held, and the number of stop times (times stored in the tables)
  // that the last Build read.
  std::size_t MemoryBytes() const noexcept;
  std::size_t StopTimes() const noexcept { return FStopTimes; }

private:
  // Timing: the departure (minutes) in the top bits, so that an edge's
  // entries sort by it, then the weekdays, then the arrival (minutes,
  // below a day).
  struct TRunEntry {
    std::uint32_t Timing;
    std::uint32_t Run;  // number among all runs read
  };
  static_assert(sizeof(TRunEntry) == 8);
  static constexpr int DepartureShift = 21, DaysShift = 14;
  static constexpr std::uint32_t ArrivalMask = (std::uint32_t{1} << 11) - 1;
  static constexpr int HourCount = 24;
  static constexpr std::uint16_t NoRuns = 0xFFFF;
  struct alignas(64) TSlot {
    std::uint32_t Begin = 0, Count = 0;
    // Hours[H] is the position (from Begin) of the first run that leaves
    // at H:00 or later, shifted right by Shift, the least shift that brings
    // every position below 2^16.
    std::uint16_t Hours[HourCount + 1] = {};
    std::uint8_t Shift = 0;
  };
  static_assert(sizeof(TSlot) == 64);

  static std::uint32_t PackTiming(int Departure, int Arrival, TDays Days);
  // Reads route Route's runs (row order) into the runs of its edges Slots,
  // and its vehicles.
  void ReadRoute(QSqlDatabase& Database, const TRouteTowns& Route, const std::vector<int>& Slots,
                 const std::vector<TEdgeStops>& Edges, std::vector<std::vector<TRunEntry>>& PerEdge);
  // Stores the runs of every edge, those of edges leaving the same town
  // together.
  void Lay(const std::vector<TRouteTowns>& Routes, const std::vector<TEdgeStops>& Edges,
           std::vector<std::vector<TRunEntry>>& PerEdge);
  // Fills the slot's hours from its laid-out entries.
  void Tabulate(TSlot& Slot) const;
  // The least travel time of the slot's runs, NoRuns for none.
  std::uint16_t LeastTravelOf(const TSlot& Slot) const;
  // The positions (from the slot's Begin) among which the first run that
  // leaves at or after Time lies, or High when it is none of them.
  struct TBlock {
    std::uint32_t Low, High;
  };
  static TBlock BlockOf(const TSlot& Slot, int Time) noexcept;
  // Position (from the slot's Begin) of the slot's first run that leaves at
  // or after Time, which lies in Block (BlockOf(Slot, Time)).
  std::uint32_t FirstAtOrAfter(const TSlot& Slot, TBlock Block, int Time) const;

  // Asks for the runs of the lookups announced and not yet fetched.
  void FetchAnnounced() const noexcept;
  // BlockOf for a lookup of Slot from Time: the one that FetchAnnounced
  // found, when this is the next announced lookup.
  TBlock LookupBlock(std::uint32_t Slot, int Time) const noexcept;

  std::vector<TRunEntry, THugePageAllocator<TRunEntry>> FEntries;
  std::vector<TSlot, THugePageAllocator<TSlot>> FSlots;
  // Per slot, apart from the slots: small enough to stay in a cache near
  // the processor, it is read for every edge the search reaches.
  std::vector<std::uint16_t> FLeastTravel;
  std::vector<std::string> FVehicles;
  std::size_t FStopTimes = 0;
  struct TAnnounced {
    std::uint32_t Slot;
    int Time;
    TBlock Block;  // once fetched
  };
  // The lookups announced before the last lookups began (hints only): how
  // many, how many of them have been fetched, and how many looked up. An
  // announcement after a lookup begins a new batch.
  mutable std::array<TAnnounced, 16> FAnnounced{};
  mutable std::size_t FAnnouncedCount = 0, FFetchedCount = 0, FLookedUp = 0;
  mutable bool FLookupsBegun = false;
};

}  // namespace varnak
