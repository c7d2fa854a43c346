/*
 * Answers next-departure questions by reading the route's table again on every call, so nothing
 * but vehicle texts is kept between calls. A lookup selects all runs of the edge's route, finds
 * the best one for each day from the one asked and returns that of the earliest day that has any.
 * The chosen run carries a number for its vehicle text, which RunVehicle turns back into the text,
 * so a choice has to come first. TSqlReference writes a model's routes and edges in the form the
 * lookup reads, and TSqlEdgeLookup ties both to the module's current model.
 */
#include "tests/planner/data/SqlTimetable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <tuple>

#include "planner/data/DataErrors.h"
#include "planner/data/SqlName.h"

namespace varnak {

// The columns are selected as VEHICLE, DAYS and then the towns in route order, the order in which
// ReadRun gets them.
std::vector<TRun> TSqlTimetable::ReadRoute(const TRouteTowns& Route) {
  QString Columns = "VEHICLE, DAYS";
  for (const QString& Town : Route.Towns) Columns += ", " + QuoteIdentifier(Town);
  QSqlQuery Query(FDatabase);
  Query.setForwardOnly(true);
  // SQLite's code 1 (SQLITE_ERROR) is a table or column that is not there;
  // any other failure is the database's.
  const auto Unreadable = [&]() -> std::vector<TRun> {
    if (Query.lastError().nativeErrorCode() == "1") return {};
    RaiseDatabaseError("Reading the timetable of route " + Route.Route, Query.lastError());
  };
  if (!Query.exec("SELECT " + Columns + " FROM " + QuoteIdentifier(Route.Route) + " ORDER BY rowid"))
    return Unreadable();
  std::vector<TRun> Runs;
  std::vector<QByteArray> Texts(static_cast<std::size_t>(Route.Towns.size()) + 2);
  std::vector<std::string_view> Row(Texts.size());
  try {
    while (Query.next()) {
      for (std::size_t Column = 0; Column < Texts.size(); ++Column) {
        Texts[Column] = Query.value(static_cast<int>(Column)).toString().toUtf8();
        // Row only points into Texts, so each view must be renewed after its text is replaced.
        Row[Column] = std::string_view(Texts[Column].constData(), static_cast<std::size_t>(Texts[Column].size()));
      }
      // A time that ReadRun refuses drops the whole route, including the runs already read.
      Runs.push_back(ReadRun(Row, Route.Route, Route.Towns));
    }
  } catch (const EDatabaseError&) {
    return {};  // a malformed time
  }
  // Query.next() also returns false when reading fails, so without this check a broken read would
  // pass for a shorter timetable.
  if (Query.lastError().isValid()) return Unreadable();
  return Runs;
}

TRunChoice TSqlTimetable::NextDeparture(int Slot, int Time, char Day) {
  const TDays Today = DayBits(Day);
  const TEdgeStops& Edge = FEdges.at(static_cast<std::size_t>(Slot));
  const std::vector<TRun> Runs = ReadRoute(FRoutes.at(static_cast<std::size_t>(Edge.Route)));
  const auto From = static_cast<std::size_t>(Edge.Stop), To = static_cast<std::size_t>(Edge.ToStop);
  // The best so far of each day from the one asked: (minutes to the
  // arrival from the time asked that day or from a later day's midnight,
  // departure, row).
  using TKey = std::tuple<int, int, std::size_t>;
  std::array<std::optional<TKey>, DaysWaited + 1> Best;
  for (std::size_t Row = 0; Row < Runs.size(); ++Row) {
    const TRun& Run = Runs[Row];
    if (Run.Times[From] == NoTime || Run.Times[To] == NoTime) continue;
    bool Skips = true;
    // A run that stops in between belongs to the shorter edges: for an edge from stop 1 to stop 3,
    // a time at stop 2 rules it out.
    for (std::size_t Between = From + 1; Between < To; ++Between) Skips = Skips && Run.Times[Between] == NoTime;
    if (!Skips) continue;
    const int Departure = Run.Times[From], Travel = TravelMinutes(Departure, Run.Times[To]);
    // A night run may reach this town a day or more after its start, so its days are moved to
    // those on which it leaves here.
    const TDays DaysHere = ShiftDays(Run.Days, Run.DayOffsets[From]);
    for (std::size_t Later = 0; Later < Best.size(); ++Later) {
      // Asked at 07:30 (450), a run from 08:00 to 08:30 scores 480 - 450 + 30 = 60 today, and 480
      // + 30 = 510 on a later day. Tuples compare from the left, so the departure and then the row
      // settle equal arrivals.
      const TKey Key{Departure - (Later == 0 ? Time : 0) + Travel, Departure, Row};
      if ((Later > 0 || Departure >= Time) && RunTaken(DaysHere, ShiftDays(Today, static_cast<int>(Later))) &&
          (!Best[Later] || Key < *Best[Later]))
        Best[Later] = Key;
    }
  }
  // The first day with a run wins, even if a later day's key is smaller, since keys of different
  // days count from different times.
  for (std::size_t Later = 0; Later < Best.size(); ++Later)
    if (Best[Later]) {
      const TRun& Run = Runs[std::get<2>(*Best[Later])];
      return TRunChoice{true, static_cast<int>(Later), Run.Times[From], Run.Times[To], NumberVehicle(Run.Vehicle)};
    }
  return TRunChoice{};
}

std::uint32_t TSqlTimetable::NumberVehicle(const std::string& Vehicle) {
  // The next free number is the size of FVehicles, so number and position agree as long as both
  // containers grow together. A text seen before keeps its number.
  const auto [Entry, Added] = FNumbers.try_emplace(Vehicle, static_cast<std::uint32_t>(FVehicles.size()));
  if (Added) FVehicles.push_back(Vehicle);
  return Entry->second;
}

std::string_view TSqlTimetable::RunVehicle(std::uint32_t Run) const {
  if (Run >= FVehicles.size()) RaiseDatabaseError(QString("The timetable lookup has no run %1").arg(Run));
  return FVehicles[Run];
}

// Routes and edges are added in number order without gaps, because an edge's slot and its Route
// are used as positions in these vectors.
TSqlReference::TSqlReference(const TTimetableModel& Model) {
  for (TRouteNumber Route{0}; Route < Model.RouteCount(); ++Route) {
    Routes.push_back({QString::fromStdString(std::string(Model.RouteName(Route))), {}});
    for (const TTownNumber Town : Model.RouteTownsOf(Route))
      Routes.back().Towns << QString::fromStdString(std::string(Model.TownName(Town)));
  }
  for (TEdgeNumber Edge{0}; Edge < Model.EdgeCount(); ++Edge) {
    const TModelEdge& Found = Model.Edge(Edge);
    Edges.push_back({static_cast<int>(Found.Route), Found.FromStop, Found.ToStop});
  }
}

TRunChoice TSqlEdgeLookup::NextDeparture(const TRouteEdge& Edge, int Time, char Day) {
  if (FModule.GetModel() != FModel) {
    FModel = FModule.GetModel();
    // FSql refers to the vectors inside FReference, so it goes before they are replaced. Vehicle
    // numbers start again at 0 with the new lookup, so those of the previous model no longer hold.
    FSql.reset();
    FReference = std::make_unique<TSqlReference>(*FModel);
    FSql = std::make_unique<TSqlTimetable>(FModule.ReadingDatabase(), FReference->Routes, FReference->Edges);
  }
  return FSql->NextDeparture(Edge.Slot, Time, Day);
}

std::string_view TSqlEdgeLookup::RunVehicle(std::uint32_t Run) const {
  if (!FSql) RaiseDatabaseError("The statement per edge chose no run yet");
  return FSql->RunVehicle(Run);
}

}  // namespace varnak
