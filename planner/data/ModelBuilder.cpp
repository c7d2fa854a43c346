#include "planner/data/ModelBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"

namespace varnak {

namespace {

using TStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Statement on Handle; null when SQLite refuses it.
TStatement Prepare(sqlite3* Handle, const QString& Text) {
  const QByteArray Utf8 = Text.toUtf8();
  sqlite3_stmt* Raw = nullptr;
  if (sqlite3_prepare_v2(Handle, Utf8.constData(), static_cast<int>(Utf8.size()), &Raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(Raw);
    Raw = nullptr;
  }
  return TStatement(Raw, sqlite3_finalize);
}

std::string_view ColumnText(sqlite3_stmt* Statement, int Column) {
  const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column));
  if (Text == nullptr) return {};
  return std::string_view(Text, static_cast<std::size_t>(sqlite3_column_bytes(Statement, Column)));
}

// Raises EDatabaseDamaged naming the file when SQLite found it damaged,
// EDatabaseError otherwise.
[[noreturn]] void RaiseReading(sqlite3* Handle, const QString& What) {
  const QString Engine = QString::fromUtf8(sqlite3_errmsg(Handle));
  const int Code = sqlite3_errcode(Handle) & 0xff;
  if (Code == SQLITE_CORRUPT || Code == SQLITE_NOTADB)
    throw EDatabaseDamaged(("The database file " + QString::fromUtf8(sqlite3_db_filename(Handle, "main")) +
                            " is damaged (" + Engine + "). " + What)
                               .toStdString());
  RaiseDatabaseError(What + ": " + Engine);
}

// A read transaction for the whole build, unless the connection is inside
// one already; ended (nothing was written) when the build ends.
class TReadTransaction {
public:
  explicit TReadTransaction(sqlite3* Handle) : FHandle(Handle), FOwn(sqlite3_get_autocommit(Handle) != 0) {
    if (FOwn && sqlite3_exec(FHandle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
      RaiseReading(FHandle, "Beginning to read the timetables");
  }
  ~TReadTransaction() {
    if (FOwn) sqlite3_exec(FHandle, "COMMIT", nullptr, nullptr, nullptr);
  }
  TReadTransaction(const TReadTransaction&) = delete;
  TReadTransaction& operator=(const TReadTransaction&) = delete;

private:
  sqlite3* FHandle;
  bool FOwn;
};

struct TRouteRows {
  std::string Name;
  std::vector<std::string> Towns;  // column names, in order
};

// A run of an edge while the model is built, in the order read.
struct TBuildRun {
  std::uint32_t Edge;  // index in the builder's edges
  TEdgeRun Run;
};

class TBuilder {
public:
  explicit TBuilder(sqlite3* Handle) : FHandle(Handle) { FArrays.VehicleBegin.push_back(0); }

  TModelPointer Build() {
    ReadTowns();
    ReadRoutes();
    FArrays.RouteNameBegin.push_back(0);
    FArrays.RouteTownBegin.push_back(0);
    FArrays.RouteFirstRun.push_back(0);
    for (std::size_t Route = 0; Route < FRoutes.size(); ++Route) AddRoute(static_cast<TRouteNumber>(Route));
    LayEdges();
    return std::make_shared<const TTimetableModel>(std::move(FArrays));
  }

private:
  void ReadTowns() {
    const TStatement Towns = Prepare(FHandle, CreateNodesQueryText);
    if (!Towns) RaiseReading(FHandle, "Reading the towns");
    FArrays.TownNameBegin.push_back(0);
    int Step = SQLITE_ROW;
    while ((Step = sqlite3_step(Towns.get())) == SQLITE_ROW) {
      // Values that differ only in their type (5 and '5') are one town.
      const std::string Name(ColumnText(Towns.get(), 0));
      if (!FTownByName.try_emplace(Name, static_cast<TTownNumber>(FTownByName.size())).second) continue;
      FArrays.TownNameBytes.insert(FArrays.TownNameBytes.end(), Name.begin(), Name.end());
      FArrays.TownNameBegin.push_back(static_cast<std::uint32_t>(FArrays.TownNameBytes.size()));
    }
    if (Step != SQLITE_DONE) RaiseReading(FHandle, "Reading the towns");
    FArrays.TownsByName.resize(FTownByName.size());
    for (const auto& [Name, Town] : FTownByName) FArrays.TownsByName[Town] = Town;
    const auto NameOf = [&](TTownNumber Town) {
      return std::string_view(FArrays.TownNameBytes.data() + FArrays.TownNameBegin[Town],
                              FArrays.TownNameBegin[Town + 1] - FArrays.TownNameBegin[Town]);
    };
    std::sort(FArrays.TownsByName.begin(), FArrays.TownsByName.end(),
              [&](TTownNumber A, TTownNumber B) { return NameOf(A) < NameOf(B); });
  }

  void ReadRoutes() {
    const TStatement Rows = Prepare(FHandle, CreateEdgesQueryText);
    if (!Rows) RaiseReading(FHandle, "Reading the routes");
    int Step = SQLITE_ROW;
    while ((Step = sqlite3_step(Rows.get())) == SQLITE_ROW) {
      const std::string_view Route = ColumnText(Rows.get(), 0);
      if (FRoutes.empty() || FRoutes.back().Name != Route) FRoutes.push_back({std::string(Route), {}});
      FRoutes.back().Towns.emplace_back(ColumnText(Rows.get(), 1));
    }
    if (Step != SQLITE_DONE) RaiseReading(FHandle, "Reading the routes");
  }

  void AddRoute(TRouteNumber Route) {
    const TRouteRows& Rows = FRoutes[Route];
    if (Rows.Towns.size() > 0xFFFF) RaiseDatabaseError("Route " + QString::fromStdString(Rows.Name) + " has too many towns");
    FArrays.RouteNameBytes.insert(FArrays.RouteNameBytes.end(), Rows.Name.begin(), Rows.Name.end());
    FArrays.RouteNameBegin.push_back(static_cast<std::uint32_t>(FArrays.RouteNameBytes.size()));
    for (const std::string& Town : Rows.Towns) FArrays.RouteTowns.push_back(TownNumber(Rows, Town));
    FArrays.RouteTownBegin.push_back(static_cast<std::uint32_t>(FArrays.RouteTowns.size()));
    // The edges between consecutive towns come whatever the runs are.
    FRouteEdges.clear();
    for (std::size_t Stop = 0; Stop + 1 < Rows.Towns.size(); ++Stop) EdgeOf(Route, Stop, Stop + 1);
    const std::size_t EdgesBefore = FEdges.size() - FRouteEdges.size();
    const std::size_t RunsBefore = FArrays.RunVehicle.size(), BuildRunsBefore = FRuns.size();
    const bool Readable = ReadRuns(Route, EdgesBefore);
    if (!Readable) {  // the route keeps its towns and edges, without runs
      FEdges.resize(EdgesBefore + Rows.Towns.size() - 1);
      FRuns.resize(BuildRunsBefore);
      FArrays.RunVehicle.resize(RunsBefore);
      FStopTimes = FStopTimesBefore;
    }
    FStopTimesBefore = FStopTimes;
    FArrays.RouteReadable.push_back(Readable ? 1 : 0);
    FArrays.RouteFirstRun.push_back(static_cast<TRunNumber>(FArrays.RunVehicle.size()));
  }

  // The listed town that Town of Route is: the one spelt so, or else the
  // one that the town column takes as equal (its collation, as DISTINCT
  // compares them). Raises EDatabaseError when there is none.
  TTownNumber TownNumber(const TRouteRows& Route, const std::string& Town) {
    const auto Spelt = FTownByName.find(Town);
    if (Spelt != FTownByName.end()) return Spelt->second;
    const TStatement Listed = Prepare(FHandle, "SELECT DISTINCT town FROM routestowns WHERE town = ?");
    if (!Listed) RaiseReading(FHandle, "Reading the towns");
    sqlite3_bind_text(Listed.get(), 1, Town.data(), static_cast<int>(Town.size()), SQLITE_TRANSIENT);
    int Step = SQLITE_ROW;
    while ((Step = sqlite3_step(Listed.get())) == SQLITE_ROW) {
      const auto Found = FTownByName.find(std::string(ColumnText(Listed.get(), 0)));
      if (Found == FTownByName.end()) continue;
      FTownByName.emplace(Town, Found->second);
      return Found->second;
    }
    if (Step != SQLITE_DONE) RaiseReading(FHandle, "Reading the towns");
    RaiseDatabaseError("The route " + QString::fromStdString(Route.Name) + " names the town '" +
                       QString::fromStdString(Town) + "', which the list of towns lacks");
  }

  // Reads route Route's rows into its edges; false when its table cannot be
  // read (it is missing, lacks a column or holds a malformed time). Raises
  // EDatabaseError when the database itself fails (damaged, locked).
  bool ReadRuns(TRouteNumber Route, std::size_t EdgesBefore) {
    const TRouteRows& Rows = FRoutes[Route];
    QString Columns = "VEHICLE, DAYS";
    QStringList Towns;
    for (const std::string& Town : Rows.Towns) {
      Columns += ", " + QuoteIdentifier(QString::fromStdString(Town));
      Towns << QString::fromStdString(Town);
    }
    const QString Name = QString::fromStdString(Rows.Name);
    const auto Failed = [&] {
      if ((sqlite3_errcode(FHandle) & 0xff) == SQLITE_ERROR) return false;
      RaiseReading(FHandle, "Reading the timetable of route " + Name);
    };
    const TStatement Query =
        Prepare(FHandle, "SELECT " + Columns + " FROM " + QuoteIdentifier(Name) + " ORDER BY rowid");
    if (!Query) return Failed();
    std::vector<std::string_view> Row(Rows.Towns.size() + 2);
    int Step = SQLITE_ROW;
    while ((Step = sqlite3_step(Query.get())) == SQLITE_ROW) {
      for (std::size_t Column = 0; Column < Row.size(); ++Column)
        Row[Column] = ColumnText(Query.get(), static_cast<int>(Column));
      try {
        ReadRun(Row, Name, Towns, FRun);
        AddRun(Route, FRun, EdgesBefore);
      } catch (const EDatabaseError&) {
        return false;  // a malformed time
      }
    }
    return Step == SQLITE_DONE || Failed();
  }

  // EdgesBefore: the number of the route's first edge; its consecutive
  // edges follow in order.
  void AddRun(TRouteNumber Route, const TRun& Run, std::size_t EdgesBefore) {
    const auto Number = static_cast<TRunNumber>(FArrays.RunVehicle.size());
    if (Number > TEdgeRun::MaxRun) RaiseDatabaseError("The timetables hold too many runs");
    FArrays.RunVehicle.push_back(VehicleNumber(Run.Vehicle));
    std::size_t Previous = Run.Times.size();
    for (std::size_t Stop = 0; Stop < Run.Times.size(); ++Stop) {
      if (Run.Times[Stop] == NoTime) continue;
      ++FStopTimes;
      if (Previous < Stop) {
        const TDays Days = ShiftDays(Run.Days, Run.DayOffsets[Previous]);
        const std::size_t Edge = Stop == Previous + 1 ? EdgesBefore + Previous : EdgeOf(Route, Previous, Stop);
        FRuns.push_back({static_cast<std::uint32_t>(Edge),
                         {static_cast<std::uint16_t>(Run.Times[Previous]), static_cast<std::uint16_t>(Run.Times[Stop]),
                          Number << TEdgeRun::DaysBits | Days}});
      }
      Previous = Stop;
    }
  }

  // The edge of route Route from stop From to stop To, made when new.
  std::size_t EdgeOf(TRouteNumber Route, std::size_t From, std::size_t To) {
    const auto [Entry, Added] = FRouteEdges.try_emplace({From, To}, FEdges.size());
    if (Added) {
      const std::span<const TTownNumber> Towns(FArrays.RouteTowns.data() + FArrays.RouteTownBegin[Route],
                                               FArrays.RouteTownBegin[Route + 1] - FArrays.RouteTownBegin[Route]);
      TModelEdge Edge{Towns[From], Towns[To], Route, 0, 0, static_cast<std::uint16_t>(From),
                      static_cast<std::uint16_t>(To), To > From + 1 ? std::uint16_t{EdgeExpress} : std::uint16_t{0}};
      FEdges.push_back(Edge);
    }
    return Entry->second;
  }

  // The number of Vehicle's text, given when it first comes. The texts are
  // found by an open-addressing table of vehicle numbers over their bytes:
  // a run's vehicle is looked up for every row.
  TVehicleNumber VehicleNumber(std::string_view Vehicle) {
    if (2 * (FArrays.VehicleBegin.size() - 1) >= FVehicleSlots.size()) GrowVehicleSlots();
    const std::size_t Mask = FVehicleSlots.size() - 1;
    for (std::size_t Slot = std::hash<std::string_view>()(Vehicle) & Mask;; Slot = (Slot + 1) & Mask) {
      const TVehicleNumber Found = FVehicleSlots[Slot];
      if (Found == NoVehicle) {
        FVehicleSlots[Slot] = static_cast<TVehicleNumber>(FArrays.VehicleBegin.size() - 1);
        FArrays.VehicleBytes.insert(FArrays.VehicleBytes.end(), Vehicle.begin(), Vehicle.end());
        FArrays.VehicleBegin.push_back(static_cast<std::uint32_t>(FArrays.VehicleBytes.size()));
        return FVehicleSlots[Slot];
      }
      if (VehicleText(Found) == Vehicle) return Found;
    }
  }
  std::string_view VehicleText(TVehicleNumber Vehicle) const {
    return std::string_view(FArrays.VehicleBytes.data() + FArrays.VehicleBegin[Vehicle],
                            FArrays.VehicleBegin[Vehicle + 1] - FArrays.VehicleBegin[Vehicle]);
  }
  void GrowVehicleSlots() {
    FVehicleSlots.assign(std::max<std::size_t>(1024, 2 * FVehicleSlots.size()), NoVehicle);
    const std::size_t Mask = FVehicleSlots.size() - 1;
    for (TVehicleNumber Vehicle = 0; Vehicle + 1 < FArrays.VehicleBegin.size(); ++Vehicle) {
      std::size_t Slot = std::hash<std::string_view>()(VehicleText(Vehicle)) & Mask;
      while (FVehicleSlots[Slot] != NoVehicle) Slot = (Slot + 1) & Mask;
      FVehicleSlots[Slot] = Vehicle;
    }
  }

  // Edges in the town graph's order (route, start, end), grouped by start
  // town; each edge's runs in order of departure, travel and row.
  void LayEdges() {
    std::vector<std::size_t> Order(FEdges.size());
    std::iota(Order.begin(), Order.end(), 0);
    const auto Key = [&](std::size_t At) {
      const TModelEdge& Edge = FEdges[At];
      return std::tuple(Edge.FromTown, Edge.Route, Edge.FromStop, Edge.ToStop);
    };
    std::sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Key(A) < Key(B); });
    FArrays.TownEdgeBegin.assign(FArrays.TownsByName.size() + 1, 0);
    for (const TModelEdge& Edge : FEdges) ++FArrays.TownEdgeBegin[Edge.FromTown + 1];
    std::partial_sum(FArrays.TownEdgeBegin.begin(), FArrays.TownEdgeBegin.end(), FArrays.TownEdgeBegin.begin());
    // Each edge's runs in the order read, edges in their final order.
    for (const TBuildRun& Built : FRuns) ++FEdges[Built.Edge].RunCount;
    std::uint32_t Placed = 0;
    for (const std::size_t At : Order) {
      FEdges[At].FirstRun = Placed;
      Placed += FEdges[At].RunCount;
    }
    FArrays.Runs.resize(FRuns.size());
    std::vector<std::uint32_t> Cursor(FEdges.size());
    for (std::size_t At = 0; At < FEdges.size(); ++At) Cursor[At] = FEdges[At].FirstRun;
    for (const TBuildRun& Built : FRuns) FArrays.Runs[Cursor[Built.Edge]++] = Built.Run;
    FRuns = {};
    FArrays.Edges.reserve(FEdges.size());
    for (const std::size_t At : Order) {
      TModelEdge& Edge = FEdges[At];
      const auto Runs = std::span(FArrays.Runs).subspan(Edge.FirstRun, Edge.RunCount);
      std::sort(Runs.begin(), Runs.end(), [](const TEdgeRun& A, const TEdgeRun& B) {
        return std::tuple(A.Departure, A.Travel(), A.Run()) < std::tuple(B.Departure, B.Travel(), B.Run());
      });
      int LatestArrival = 0;
      for (const TEdgeRun& Run : Runs) {
        const int Arrival = Run.Departure + Run.Travel();
        if (Arrival < LatestArrival) Edge.Flags |= EdgeOvertaking;
        LatestArrival = std::max(LatestArrival, Arrival);
        Edge.LeastTravel = static_cast<std::uint16_t>(std::min<int>(Edge.LeastTravel, Run.Travel()));
      }
      std::size_t Position = 0;
      for (std::size_t Hour = 0; Hour < HoursPerEdge; ++Hour) {
        while (Position < Runs.size() && Runs[Position].Departure < Hour * 60) ++Position;
        FArrays.EdgeHourRuns.push_back(Edge.FirstRun + static_cast<std::uint32_t>(Position));
      }
      FArrays.Edges.push_back(Edge);
    }
    FArrays.StopTimes = FStopTimes;
  }

  sqlite3* FHandle;
  TModelArrays FArrays;
  // Listed towns by name, and route towns spelt otherwise by their spelling.
  std::unordered_map<std::string, TTownNumber> FTownByName;
  static constexpr TVehicleNumber NoVehicle = ~TVehicleNumber{0};
  std::vector<TVehicleNumber> FVehicleSlots;
  std::vector<TRouteRows> FRoutes;
  std::vector<TModelEdge> FEdges;  // in the order made, their runs not yet placed
  std::vector<TBuildRun> FRuns;
  // The current route's edges by their stops.
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> FRouteEdges;
  std::uint64_t FStopTimes = 0, FStopTimesBefore = 0;
  TRun FRun;  // the row being read
};

}  // namespace

TModelPointer BuildTimetableModel(QSqlDatabase& Database) {
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  const TReadTransaction Transaction(Handle);
  return TBuilder(Handle).Build();
}

QString UnreadableRoutesWarning(const TTimetableModel& Model) {
  QStringList Names;
  for (const TRouteNumber Route : Model.UnreadableRoutes()) {
    const std::string_view Name = Model.RouteName(Route);
    Names << QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
  }
  if (Names.isEmpty()) return {};
  return "The timetables of these routes could not be read and are left out of the search: " + Names.join(", ");
}

}  // namespace varnak
