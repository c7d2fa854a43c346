#include "planner/data/TimetableIndex.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "planner/data/DataErrors.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"

namespace varnak {

void TTimetableIndex::Clear() { *this = TTimetableIndex(); }

void TTimetableIndex::Build(QSqlDatabase& Database, const std::vector<TRouteTowns>& Routes,
                            const std::vector<TEdgeStops>& Edges) {
  Clear();
  try {
    std::vector<std::vector<int>> SlotsOfRoute(Routes.size());
    for (std::size_t Slot = 0; Slot < Edges.size(); ++Slot) {
      SlotsOfRoute.at(static_cast<std::size_t>(Edges[Slot].Route)).push_back(static_cast<int>(Slot));
      FEdgeRoute.push_back(static_cast<std::uint32_t>(Edges[Slot].Route));
    }
    std::vector<std::vector<TEntry>> PerEdge(Edges.size());
    FVehicles.resize(Routes.size());
    for (std::size_t Route = 0; Route < Routes.size(); ++Route)
      if (!SlotsOfRoute[Route].empty())
        ReadRoute(Database, Routes[Route], Route, SlotsOfRoute[Route], Edges, PerEdge);
    std::size_t Total = 0;
    for (const auto& Runs : PerEdge) Total += Runs.size();
    FEntries.reserve(Total);
    for (auto& Runs : PerEdge) {
      FBegin.push_back(static_cast<std::uint32_t>(FEntries.size()));
      // Stable: runs leaving at the same minute keep the order of the rows.
      std::stable_sort(Runs.begin(), Runs.end(),
                       [](const TEntry& A, const TEntry& B) { return A.Departure < B.Departure; });
      FEntries.insert(FEntries.end(), Runs.begin(), Runs.end());
      Runs = {};
    }
    FBegin.push_back(static_cast<std::uint32_t>(FEntries.size()));
  } catch (...) {
    Clear();
    throw;
  }
}

void TTimetableIndex::ReadRoute(QSqlDatabase& Database, const TRouteTowns& Route, std::size_t RouteNumber,
                                const std::vector<int>& Slots, const std::vector<TEdgeStops>& Edges,
                                std::vector<std::vector<TEntry>>& PerEdge) {
  QString Columns = "VEHICLE, DAYS";
  for (const QString& Town : Route.Towns) Columns += ", " + QuoteIdentifier(Town);
  QSqlQuery Query(Database);
  Query.setForwardOnly(true);
  if (!Query.exec("SELECT " + Columns + " FROM " + QuoteIdentifier(Route.Route) + " ORDER BY rowid"))
    RaiseDatabaseError("Reading the timetable of route " + Route.Route, Query.lastError());
  std::vector<std::string>& Vehicles = FVehicles[RouteNumber];
  while (Query.next()) {
    const TRun Run = ReadRun(Query, Route.Route, Route.Towns, static_cast<int>(Route.Towns.size()));
    FStopTimes += static_cast<std::size_t>(
        std::count_if(Run.Times.begin(), Run.Times.end(), [](int Time) { return Time != NoTime; }));
    const auto Number = static_cast<std::uint32_t>(Vehicles.size());
    Vehicles.push_back(Run.Vehicle.toStdString());
    for (const int Slot : Slots) {
      const auto From = static_cast<std::size_t>(Edges[static_cast<std::size_t>(Slot)].Stop);
      if (Run.Times[From] == NoTime || Run.Times[From + 1] == NoTime) continue;
      PerEdge[static_cast<std::size_t>(Slot)].push_back({static_cast<std::uint32_t>(Run.Times[From]),
                                                         static_cast<std::uint32_t>(Run.Times[From + 1]),
                                                         ShiftDays(Run.Days, Run.DayOffsets[From]), Number});
    }
  }
  if (Query.lastError().isValid())
    RaiseDatabaseError("Reading the timetable of route " + Route.Route, Query.lastError());
  Vehicles.shrink_to_fit();
}

TRunChoice TTimetableIndex::NextDeparture(int Slot, int Time, char Day) const {
  if (Slot < 0 || static_cast<std::size_t>(Slot) + 1 >= FBegin.size())
    RaiseDatabaseError(QString("The timetable index has no edge %1").arg(Slot));
  const auto Begin = FEntries.begin() + FBegin[static_cast<std::size_t>(Slot)];
  const auto End = FEntries.begin() + FBegin[static_cast<std::size_t>(Slot) + 1];
  const auto Pick = [&](std::vector<TEntry>::const_iterator From, TDays Bits, bool NextDay) {
    const auto Run =
        std::find_if(From, End, [Bits](const TEntry& Entry) { return (Entry.Days & Bits) != 0; });
    if (Run == End) return TRunChoice{};
    const auto& Vehicles = FVehicles[FEdgeRoute[static_cast<std::size_t>(Slot)]];
    return TRunChoice{true, NextDay, static_cast<int>(Run->Departure), static_cast<int>(Run->Arrival),
                      Vehicles[Run->Run]};
  };
  const auto First = std::partition_point(
      Begin, End, [Time](const TEntry& Entry) { return static_cast<int>(Entry.Departure) < Time; });
  TRunChoice Choice = Pick(First, DayBits(Day), false);
  if (!Choice.Found) Choice = Pick(Begin, DayBits(NextWeekday(Day)), true);
  return Choice;
}

std::size_t TTimetableIndex::MemoryBytes() const noexcept {
  std::size_t Bytes = FEntries.capacity() * sizeof(TEntry) + FBegin.capacity() * sizeof(std::uint32_t) +
                      FEdgeRoute.capacity() * sizeof(std::uint32_t) +
                      FVehicles.capacity() * sizeof(std::vector<std::string>);
  for (const auto& Vehicles : FVehicles) {
    Bytes += Vehicles.capacity() * sizeof(std::string);
    for (const std::string& Vehicle : Vehicles)
      if (Vehicle.capacity() > 15) Bytes += Vehicle.capacity() + 1;  // beyond the in-place buffer
  }
  return Bytes;
}

}  // namespace varnak
