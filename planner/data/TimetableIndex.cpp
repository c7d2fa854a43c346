#include "planner/data/TimetableIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"

namespace varnak {

namespace {

// Runs of the next edge fetched ahead: a route's typical runs per edge.
constexpr std::size_t AheadRuns = 128;

}  // namespace

void TTimetableIndex::Clear() { *this = TTimetableIndex(); }

void TTimetableIndex::Build(QSqlDatabase& Database, const std::vector<TRouteTowns>& Routes,
                            const std::vector<TEdgeStops>& Edges) {
  Clear();
  try {
    std::vector<std::vector<int>> SlotsOfRoute(Routes.size());
    for (std::size_t Slot = 0; Slot < Edges.size(); ++Slot)
      SlotsOfRoute.at(static_cast<std::size_t>(Edges[Slot].Route)).push_back(static_cast<int>(Slot));
    std::vector<std::vector<TRunOfEdge>> PerEdge(Edges.size());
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
                          std::vector<std::vector<TRunOfEdge>>& PerEdge) {
  std::vector<std::size_t> Order(Edges.size());
  std::iota(Order.begin(), Order.end(), 0);
  const auto StartTown = [&](std::size_t Slot) -> const QString& {
    return Routes[static_cast<std::size_t>(Edges[Slot].Route)].Towns[Edges[Slot].Stop];
  };
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::size_t A, std::size_t B) { return StartTown(A) < StartTown(B); });
  std::size_t Total = 0;
  for (const auto& Runs : PerEdge) Total += Runs.size();
  FDepartures.reserve(Total);
  FEntries.reserve(Total);
  FSlots.resize(Edges.size());
  for (std::size_t Position = 0; Position + 1 < Order.size(); ++Position)
    FSlots[Order[Position]].Next = static_cast<std::uint32_t>(Order[Position + 1]);
  for (const std::size_t Slot : Order) {
    auto& Runs = PerEdge[Slot];
    // Stable: runs leaving at the same minute keep the order of the rows.
    std::stable_sort(Runs.begin(), Runs.end(),
                     [](const TRunOfEdge& A, const TRunOfEdge& B) { return A.Departure < B.Departure; });
    FSlots[Slot].Begin = static_cast<std::uint32_t>(FEntries.size());
    FSlots[Slot].Count = static_cast<std::uint32_t>(Runs.size());
    for (const TRunOfEdge& Run : Runs) {
      FDepartures.push_back(Run.Departure);
      FEntries.push_back(Run.Entry);
    }
    Runs = {};
  }
}

void TTimetableIndex::ReadRoute(QSqlDatabase& Database, const TRouteTowns& Route,
                                const std::vector<int>& Slots, const std::vector<TEdgeStops>& Edges,
                                std::vector<std::vector<TRunOfEdge>>& PerEdge) {
  // Read through SQLite itself: the texts stay UTF-8 and no value is boxed,
  // which makes the load several times faster than through Qt.
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  QString Columns = "VEHICLE, DAYS";
  for (const QString& Town : Route.Towns) Columns += ", " + QuoteIdentifier(Town);
  const QByteArray Statement =
      ("SELECT " + Columns + " FROM " + QuoteIdentifier(Route.Route) + " ORDER BY rowid").toUtf8();
  sqlite3_stmt* Raw = nullptr;
  const auto Fail = [&] {
    RaiseDatabaseError("Reading the timetable of route " + Route.Route + ": " +
                       QString::fromUtf8(sqlite3_errmsg(Handle)));
  };
  if (sqlite3_prepare_v2(Handle, Statement.constData(), static_cast<int>(Statement.size()), &Raw, nullptr) !=
      SQLITE_OK)
    Fail();
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Query(Raw, sqlite3_finalize);
  std::vector<std::string_view> Row(static_cast<std::size_t>(Route.Towns.size()) + 2);
  int Step = SQLITE_ROW;
  while ((Step = sqlite3_step(Raw)) == SQLITE_ROW) {
    for (std::size_t Column = 0; Column < Row.size(); ++Column) {
      const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Raw, static_cast<int>(Column)));
      Row[Column] = Text == nullptr ? std::string_view()
                                    : std::string_view(Text, static_cast<std::size_t>(sqlite3_column_bytes(
                                                                 Raw, static_cast<int>(Column))));
    }
    const TRun Run = ReadRun(Row, Route.Route, Route.Towns);
    FStopTimes += static_cast<std::size_t>(
        std::count_if(Run.Times.begin(), Run.Times.end(), [](int Time) { return Time != NoTime; }));
    const auto Number = static_cast<std::uint32_t>(FVehicles.size());
    FVehicles.push_back(Run.Vehicle);
    for (const int Slot : Slots) {
      const auto From = static_cast<std::size_t>(Edges[static_cast<std::size_t>(Slot)].Stop);
      if (Run.Times[From] == NoTime || Run.Times[From + 1] == NoTime) continue;
      PerEdge[static_cast<std::size_t>(Slot)].push_back(
          {static_cast<std::uint16_t>(Run.Times[From]),
           {static_cast<std::uint16_t>(Run.Times[From + 1]), ShiftDays(Run.Days, Run.DayOffsets[From]),
            Number}});
    }
  }
  if (Step != SQLITE_DONE) Fail();
}

TRunChoice TTimetableIndex::NextDeparture(int Slot, int Time, char Day) const {
  if (Slot < 0 || static_cast<std::size_t>(Slot) >= FSlots.size())
    RaiseDatabaseError(QString("The timetable index has no edge %1").arg(Slot));
  const TSlot& Edge = FSlots[static_cast<std::size_t>(Slot)];
  const std::uint16_t* Departures = FDepartures.data() + Edge.Begin;
  const TEntry* Entries = FEntries.data() + Edge.Begin;
  // The first run from Position on whose days hold Bits.
  const auto Pick = [&](std::uint32_t Position, TDays Bits, bool NextDay) {
    for (; Position < Edge.Count; ++Position)
      if ((Entries[Position].Days & Bits) != 0) {
        const std::string* Vehicle = &FVehicles[Entries[Position].Run];
        // Read soon if the edge improves its end town (TRouteEdge::TakeChosenRun).
        __builtin_prefetch(Vehicle);
        return TRunChoice{true, NextDay, Departures[Position], Entries[Position].Arrival, Vehicle};
      }
    return TRunChoice{};
  };
  // The search asks next for the next edge leaving the same town, whose runs
  // are laid out right after these: fetch its slot, departures and entries
  // now.
  __builtin_prefetch(&FSlots[Edge.Next]);
  const std::size_t After = Edge.Begin + Edge.Count;
  for (std::size_t Ahead = 0; Ahead < AheadRuns && After + Ahead < FDepartures.size(); Ahead += 32)
    __builtin_prefetch(FDepartures.data() + After + Ahead);
  for (std::size_t Ahead = 0; Ahead < AheadRuns && After + Ahead < FEntries.size(); Ahead += 8)
    __builtin_prefetch(FEntries.data() + After + Ahead);
  const auto First =
      static_cast<std::uint32_t>(std::lower_bound(Departures, Departures + Edge.Count, Time) - Departures);
  TRunChoice Choice = Pick(First, DayBits(Day), false);
  if (!Choice.Found) Choice = Pick(0, DayBits(NextWeekday(Day)), true);
  return Choice;
}

std::size_t TTimetableIndex::MemoryBytes() const noexcept {
  std::size_t Bytes = FDepartures.capacity() * sizeof(std::uint16_t) + FEntries.capacity() * sizeof(TEntry) +
                      FSlots.capacity() * sizeof(TSlot) + FVehicles.capacity() * sizeof(std::string);
  for (const std::string& Vehicle : FVehicles)
    if (Vehicle.capacity() > 15) Bytes += Vehicle.capacity() + 1;  // beyond the in-place buffer
  return Bytes;
}

}  // namespace varnak
