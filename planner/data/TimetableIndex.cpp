/*
 * Loads the timetables of the routes that have edges into one packed array of runs and answers
 * next-departure questions from it without going back to the database. Build gathers a list of
 * runs per edge, and Lay joins the lists into the array, giving each edge a slot with its range
 * and a table of positions by hour. NextDeparture narrows the search with that table, halves down
 * to the first run at or after the time and scans on for a matching weekday. Callers may announce
 * a batch of lookups through Prefetch, which the lookups then use up in the same order.
 */
#include "planner/data/TimetableIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"

namespace varnak {

void TTimetableIndex::Clear() { *this = TTimetableIndex(); }

void TTimetableIndex::Build(QSqlDatabase& Database, const std::vector<TRouteTowns>& Routes,
                            const std::vector<TEdgeStops>& Edges) {
  // The index is emptied before the load and again on any exception, so it ends up either complete
  // or empty, never half filled.
  Clear();
  try {
    // Grouping the edges by route lets each table be read once for all its edges; a route without
    // edges is not read at all.
    std::vector<std::vector<int>> SlotsOfRoute(Routes.size());
    for (std::size_t Slot = 0; Slot < Edges.size(); ++Slot)
      SlotsOfRoute.at(static_cast<std::size_t>(Edges[Slot].Route)).push_back(static_cast<int>(Slot));
    std::vector<std::vector<TRunEntry>> PerEdge(Edges.size());
    for (std::size_t Route = 0; Route < Routes.size(); ++Route)
      if (!SlotsOfRoute[Route].empty())
        ReadRoute(Database, Routes[Route], SlotsOfRoute[Route], Edges, PerEdge);
    FVehicles.shrink_to_fit();
    Lay(Routes, Edges, PerEdge);
  } catch (...) {
    Clear();
    throw;
  }
}

void TTimetableIndex::Lay(const std::vector<TRouteTowns>& Routes, const std::vector<TEdgeStops>& Edges,
                          std::vector<std::vector<TRunEntry>>& PerEdge) {
  // Only the placing of the runs follows this order, which puts edges leaving the same town side
  // by side in FEntries. FSlots and FLeastTravel stay indexed by the edge's own number.
  std::vector<std::size_t> Order(Edges.size());
  std::iota(Order.begin(), Order.end(), 0);
  const auto StartTown = [&](std::size_t Slot) -> const QString& {
    return Routes[static_cast<std::size_t>(Edges[Slot].Route)].Towns[Edges[Slot].Stop];
  };
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::size_t A, std::size_t B) { return StartTown(A) < StartTown(B); });
  std::size_t Total = 0;
  for (const auto& Runs : PerEdge) Total += Runs.size();
  FEntries.reserve(Total);
  FSlots.resize(Edges.size());
  FLeastTravel.resize(Edges.size());
  for (const std::size_t Slot : Order) {
    auto& Runs = PerEdge[Slot];
    // Stable: runs leaving at the same minute keep the order of the rows.
    std::stable_sort(Runs.begin(), Runs.end(), [](const TRunEntry& A, const TRunEntry& B) {
      // Only the departure is compared. Comparing the whole Timing would let the days and the
      // arrival reorder runs of the same minute.
      return A.Timing >> DepartureShift < B.Timing >> DepartureShift;
    });
    FSlots[Slot].Begin = static_cast<std::uint32_t>(FEntries.size());
    FSlots[Slot].Count = static_cast<std::uint32_t>(Runs.size());
    FEntries.insert(FEntries.end(), Runs.begin(), Runs.end());
    // Tabulate and LeastTravelOf read the runs through Begin and Count, so both must be set and
    // the runs inserted before these calls.
    Tabulate(FSlots[Slot]);
    FLeastTravel[Slot] = LeastTravelOf(FSlots[Slot]);
    Runs = {};
  }
}

void TTimetableIndex::Tabulate(TSlot& Slot) const {
  while ((Slot.Count >> Slot.Shift) > 0xFFFF) ++Slot.Shift;
  // Hours holds 16-bit values, so positions are stored shifted right by just enough for Count to
  // fit: 100000 runs need a Shift of 1, as 50000 is below 65536. The shift rounds down, which
  // BlockOf allows for.
  const TRunEntry* Entries = FEntries.data() + Slot.Begin;
  std::uint32_t Position = 0;
  // The bound is inclusive, so that the last hour also has a next entry for BlockOf to read.
  for (int Hour = 0; Hour <= HourCount; ++Hour) {
    // The bits below the departure are zero in Key, so Timing < Key holds exactly for the runs
    // that leave before the hour, whatever their days and arrival.
    const auto Key = static_cast<std::uint32_t>(Hour * 60) << DepartureShift;
    while (Position < Slot.Count && Entries[Position].Timing < Key) ++Position;
    Slot.Hours[Hour] = static_cast<std::uint16_t>(Position >> Slot.Shift);
  }
}

std::uint16_t TTimetableIndex::LeastTravelOf(const TSlot& Slot) const {
  // An edge without runs keeps NoRuns.
  std::uint16_t Least = NoRuns;
  for (const TRunEntry& Entry : std::span(FEntries.data() + Slot.Begin, Slot.Count)) {
    const auto Departure = static_cast<int>(Entry.Timing >> DepartureShift);
    const auto Arrival = static_cast<int>(Entry.Timing & ArrivalMask);
    Least = std::min(Least, static_cast<std::uint16_t>(TravelMinutes(Departure, Arrival)));
  }
  return Least;
}

std::uint32_t TTimetableIndex::PackTiming(int Departure, int Arrival, TDays Days) {
  // The departure takes the highest bits, so comparing packed values compares departures first.
  // Nothing is masked here: each value must fit its own field, or it would spill into the next
  // one. Stored times do not exceed 1439.
  return static_cast<std::uint32_t>(Departure) << DepartureShift |
         static_cast<std::uint32_t>(Days) << DaysShift | static_cast<std::uint32_t>(Arrival);
}

void TTimetableIndex::ReadRoute(QSqlDatabase& Database, const TRouteTowns& Route,
                                const std::vector<int>& Slots, const std::vector<TEdgeStops>& Edges,
                                std::vector<std::vector<TRunEntry>>& PerEdge) {
  // Read through SQLite itself: the texts stay UTF-8 and no value is boxed,
  // which makes the load several times faster than through Qt.
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  QString Columns = "VEHICLE, DAYS";
  for (const QString& Town : Route.Towns) Columns += ", " + QuoteIdentifier(Town);
  const QByteArray Statement =
      ("SELECT " + Columns + " FROM " + QuoteIdentifier(Route.Route) + " ORDER BY rowid").toUtf8();
  sqlite3_stmt* Raw = nullptr;
  // A missing table or column raises an error here, as does a malformed time in ReadRun, and
  // either ends the whole build.
  const auto Fail = [&] {
    RaiseDatabaseError("Reading the timetable of route " + Route.Route + ": " +
                       QString::fromUtf8(sqlite3_errmsg(Handle)));
  };
  if (sqlite3_prepare_v2(Handle, Statement.constData(), static_cast<int>(Statement.size()), &Raw, nullptr) !=
      SQLITE_OK)
    Fail();
  // Takes ownership before the first step, so the statement is finalized even when ReadRun throws.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Query(Raw, sqlite3_finalize);
  std::vector<std::string_view> Row(static_cast<std::size_t>(Route.Towns.size()) + 2);
  int Step = SQLITE_ROW;
  while ((Step = sqlite3_step(Raw)) == SQLITE_ROW) {
    for (std::size_t Column = 0; Column < Row.size(); ++Column) {
      // The text belongs to SQLite and lasts only until the next step; ReadRun copies the vehicle
      // and parses the rest before then. The length is asked for after the text, so that it counts
      // UTF-8 bytes.
      const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Raw, static_cast<int>(Column)));
      Row[Column] = Text == nullptr ? std::string_view()
                                    : std::string_view(Text, static_cast<std::size_t>(sqlite3_column_bytes(
                                                                 Raw, static_cast<int>(Column))));
    }
    const TRun Run = ReadRun(Row, Route.Route, Route.Towns);
    FStopTimes += static_cast<std::size_t>(
        std::count_if(Run.Times.begin(), Run.Times.end(), [](int Time) { return Time != NoTime; }));
    // A run's number is its index in FVehicles, counted across all routes. Each row gets its own,
    // even if its vehicle text repeats or no edge uses the run.
    const auto Number = static_cast<std::uint32_t>(FVehicles.size());
    FVehicles.push_back(Run.Vehicle);
    for (const int Slot : Slots) {
      const auto From = static_cast<std::size_t>(Edges[static_cast<std::size_t>(Slot)].Stop);
      // An edge takes the run only if it serves both the start town and the town right after it.
      if (Run.Times[From] == NoTime || Run.Times[From + 1] == NoTime) continue;
      // The days are moved to those at the start town: for a run that starts on Monday at 23:50
      // and reaches the next town at 00:10, the edge leaving that next town holds Tuesday.
      PerEdge[static_cast<std::size_t>(Slot)].push_back(
          {PackTiming(Run.Times[From], Run.Times[From + 1], ShiftDays(Run.Days, Run.DayOffsets[From])),
           Number});
    }
  }
  if (Step != SQLITE_DONE) Fail();
}

inline TTimetableIndex::TBlock TTimetableIndex::BlockOf(const TSlot& Slot, int Time) noexcept {
  // Every run leaves within the day.
  if (Time <= 0) return {0, 0};
  // The search then starts past the last run, so today yields nothing and NextDeparture turns to
  // the next day.
  if (Time >= MinutesPerDay) return {Slot.Count, Slot.Count};
  // The first run at or after Time is at the earliest the first of Time's
  // hour and at the latest the first of the next hour.
  const int Hour = Time / 60;
  const std::uint32_t Low = std::uint32_t{Slot.Hours[Hour]} << Slot.Shift;
  // The highest position that rounds down to the stored value. With Shift 1 and the stored values
  // 5 and 7, the block runs from 10 to 15; with Shift 0 the values are exact. The sum is done in
  // 64 bits because it may pass the 32-bit range before it is capped at Count.
  const std::uint64_t Latest = ((std::uint64_t{Slot.Hours[Hour + 1]} + 1) << Slot.Shift) - 1;
  return {Low, static_cast<std::uint32_t>(std::min<std::uint64_t>(Latest, Slot.Count))};
}

inline std::uint32_t TTimetableIndex::FirstAtOrAfter(const TSlot& Slot, TBlock Block, int Time) const {
  // Halving without branches: which half holds the run is not predictable.
  const TRunEntry* Entries = FEntries.data() + Slot.Begin;
  const auto Key = static_cast<std::uint32_t>(Time) << DepartureShift;
  const TRunEntry* Base = Entries + Block.Low;
  std::uint32_t Count = Block.High - Block.Low;
  // The position sought stays between Base and Base + Count. For departures 480, 490, 500 and Time
  // 495, Base moves to 490, then stays because 500 is not earlier, and the final step adds 1 to
  // reach 500.
  while (Count > 1) {
    const std::uint32_t Half = Count / 2;
    Base = Base[Half].Timing < Key ? Base + Half : Base;
    Count -= Half;
  }
  // Count is tested first because an empty block may start past the last run, where Base must not
  // be read.
  return static_cast<std::uint32_t>(Base - Entries) + (Count == 1 && Base->Timing < Key ? 1 : 0);
}

// A hint only: an invalid slot or one beyond the room in FAnnounced is dropped, and its lookup
// works out the block itself.
void TTimetableIndex::Prefetch(int Slot, int Time) const noexcept {
  if (FLookupsBegun) {  // the first announcement of a new batch
    FAnnouncedCount = FFetchedCount = FLookedUp = 0;
    FLookupsBegun = false;
  }
  if (Slot < 0 || static_cast<std::size_t>(Slot) >= FSlots.size() || FAnnouncedCount == FAnnounced.size())
    return;
  // Only the slot is requested here. Reading it at once to find its runs would wait for the very
  // memory being fetched, so that step is left to FetchAnnounced.
  __builtin_prefetch(&FSlots[static_cast<std::size_t>(Slot)]);
  FAnnounced[FAnnouncedCount++] = {static_cast<std::uint32_t>(Slot), Time, {}};
}

void TTimetableIndex::FetchAnnounced() const noexcept {
  // The slots have been on their way while the others were announced:
  // now ask for the block of entries that each lookup will search, and the
  // line after it, where the days may send the scan.
  for (; FFetchedCount < FAnnouncedCount; ++FFetchedCount) {
    TAnnounced& Lookup = FAnnounced[FFetchedCount];
    const TSlot& Edge = FSlots[Lookup.Slot];
    Lookup.Block = BlockOf(Edge, Lookup.Time);
    // For an edge without runs this may be the end of the array; a prefetch does not fault there.
    const std::size_t Low = Edge.Begin + Lookup.Block.Low;
    const std::size_t NextLine = Low + 64 / sizeof(TRunEntry);
    __builtin_prefetch(FEntries.data() + Low);
    if (NextLine < FEntries.size()) __builtin_prefetch(FEntries.data() + NextLine);
  }
}

inline TTimetableIndex::TBlock TTimetableIndex::LookupBlock(std::uint32_t Slot, int Time) const noexcept {
  // Lookups come in the order of their announcements.
  if (FLookedUp < FFetchedCount && FAnnounced[FLookedUp].Slot == Slot && FAnnounced[FLookedUp].Time == Time)
    return FAnnounced[FLookedUp++].Block;
  // Any lookup that does not match the next announcement lands here and leaves FLookedUp where it
  // is. A lookup in between therefore costs the others nothing, but once an announced one is
  // skipped, those after it no longer match.
  return BlockOf(FSlots[Slot], Time);
}

TRunChoice TTimetableIndex::NextDeparture(int Slot, int Time, char Day) const {
  if (Slot < 0 || static_cast<std::size_t>(Slot) >= FSlots.size())
    RaiseDatabaseError(QString("The timetable index has no edge %1").arg(Slot));
  // Has to come before LookupBlock, which uses only announcements whose block is already worked
  // out.
  if (FFetchedCount < FAnnouncedCount) FetchAnnounced();
  // Makes the next Prefetch start a new batch and forget what is left of this one.
  FLookupsBegun = true;
  const TSlot& Edge = FSlots[static_cast<std::size_t>(Slot)];
  const TBlock Block = LookupBlock(static_cast<std::uint32_t>(Slot), Time);
  const TRunEntry* Entries = FEntries.data() + Edge.Begin;
  // The first run from Position on whose days hold Bits.
  const auto Pick = [&](std::uint32_t Position, TDays Bits, bool NextDay) {
    // The weekday bits are tested where they lie in Timing, with no unpacking until a run fits.
    const std::uint32_t Mask = static_cast<std::uint32_t>(Bits) << DaysShift;
    for (; Position < Edge.Count; ++Position)
      if ((Entries[Position].Timing & Mask) != 0) {
        const TRunEntry& Entry = Entries[Position];
        // Read soon if the edge improves its end town (TRouteEdge::TakeChosenRun).
        __builtin_prefetch(&FVehicles[Entry.Run]);
        const int Departure = static_cast<int>(Entry.Timing >> DepartureShift);
        const auto Arrival = static_cast<int>(Entry.Timing & ArrivalMask);
        return TRunChoice{true, NextDay, Departure, Arrival, Entry.Run};
      }
    return TRunChoice{};
  };
  TRunChoice Choice = Pick(FirstAtOrAfter(Edge, Block, Time), DayBits(Day), false);
  // The next day is searched from its first run, since any departure after midnight will do.
  if (!Choice.Found) Choice = Pick(0, DayBits(NextWeekday(Day)), true);
  return Choice;
}

const std::string& TTimetableIndex::RunVehicle(std::uint32_t Run) const {
  if (Run >= FVehicles.size()) RaiseDatabaseError(QString("The timetable index has no run %1").arg(Run));
  return FVehicles[Run];
}

std::size_t TTimetableIndex::MemoryBytes() const noexcept {
  // Capacities are counted rather than sizes, as the reserved room is what takes up memory.
  std::size_t Bytes = decltype(FEntries)::allocator_type::BlockBytes(FEntries.capacity()) +
                      decltype(FSlots)::allocator_type::BlockBytes(FSlots.capacity()) +
                      FLeastTravel.capacity() * sizeof(std::uint16_t) +
                      FVehicles.capacity() * sizeof(std::string);
  // A longer text has its own allocation, with one byte for the terminator: a capacity of 20 adds
  // 21.
  for (const std::string& Vehicle : FVehicles)
    if (Vehicle.capacity() > 15) Bytes += Vehicle.capacity() + 1;  // beyond the in-place buffer
  return Bytes;
}

}  // namespace varnak
