#include "planner/data/ModelBuilder.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/RoutePiece.h"
#include "planner/data/RouteReaders.h"
#include "planner/data/Schema.h"
#include "planner/data/SqliteStatement.h"

namespace varnak {

namespace {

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

  // True when the transaction was begun here (the connection has written
  // nothing in it).
  bool Own() const noexcept { return FOwn; }

private:
  sqlite3* FHandle;
  bool FOwn;
};

// Calls Lay(Begin, End) for Parts stretches that cover [0, Count), each on
// a thread of its own but the last, which the calling thread lays; returns
// when all are laid. Lay must not raise. REQUIRES: Parts >= 1.
template <class TLay>
void LayInStretches(std::size_t Count, unsigned Parts, const TLay& Lay) {
  const std::size_t Step = std::max<std::size_t>(1, (Count + Parts - 1) / Parts);
  std::vector<std::jthread> Threads;
  std::size_t Begin = 0;
  for (; Begin + Step < Count; Begin += Step) Threads.emplace_back(Lay, Begin, Begin + Step);
  Lay(Begin, Count);
}

// An edge of the whole network while the model is built, and the edge of
// its route's piece whose runs it takes.
struct TBuildEdge {
  TModelEdge Edge;
  std::uint32_t PieceEdge;
};

class TBuilder {
public:
  explicit TBuilder(sqlite3* Handle) : FHandle(Handle) { FArrays.VehicleBegin.push_back(0); }

  // Readers: as for BuildTimetableModel; InOwnTransaction: as
  // SnapshotReaders takes it.
  TModelPointer Build(unsigned Readers, bool InOwnTransaction) {
    ReadTowns();
    ReadRoutes();
    FPieces =
        ReadRoutePieces(FHandle, FRoutes, SnapshotReaders(FHandle, InOwnTransaction, ReaderCount(Readers)));
    ReserveForPieces();
    FArrays.RouteNameBegin.push_back(0);
    FArrays.RouteTownBegin.push_back(0);
    FArrays.RouteFirstRun.push_back(TRunNumber{0});
    for (std::size_t Route = 0; Route < FRoutes.size(); ++Route) AddRoute(static_cast<TRouteNumber>(Route));
    LayEdges(ReaderCount(Readers));
    return std::make_shared<const TTimetableModel>(std::move(FArrays));
  }

private:
  // Readers, or for AutomaticReaders one per core up to 8, and one per 64
  // routes (a reader's connection first parses the whole schema).
  unsigned ReaderCount(unsigned Readers) const {
    if (Readers != AutomaticReaders) return Readers;
    const auto Cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return static_cast<unsigned>(std::min<std::size_t>(Cores, FRoutes.size() / 64 + 1));
  }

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
    for (const TRouteTable& Route : FRoutes)
      if (Route.Towns.size() > 0xFFFF)
        RaiseDatabaseError("Route " + QString::fromStdString(Route.Name) + " has too many towns");
  }

  // Room for every run, vehicle and edge of the pieces, and the vehicle
  // table sized once for as many vehicles as there are runs.
  void ReserveForPieces() {
    std::size_t Runs = 0, VehicleBytes = 0, Edges = 0;
    for (const TRoutePiece& Piece : FPieces) {
      Runs += Piece.RunCount();
      VehicleBytes += Piece.VehicleBytes.size();
      Edges += Piece.Edges.size();
    }
    FArrays.RunVehicle.reserve(Runs);
    FArrays.VehicleBegin.reserve(Runs + 1);
    FArrays.VehicleBytes.reserve(VehicleBytes);
    FEdges.reserve(Edges);
    FVehicleSlots.assign(std::bit_ceil(2 * Runs + 2), NoVehicle);
  }

  // Numbers route Route's towns, runs and vehicles after those of the
  // routes before it and keeps its edges for LayEdges.
  void AddRoute(TRouteNumber Route) {
    const TRouteTable& Table = FRoutes[Route];
    FArrays.RouteNameBytes.insert(FArrays.RouteNameBytes.end(), Table.Name.begin(), Table.Name.end());
    FArrays.RouteNameBegin.push_back(static_cast<std::uint32_t>(FArrays.RouteNameBytes.size()));
    for (const std::string& Town : Table.Towns) FArrays.RouteTowns.push_back(TownNumber(Table, Town));
    FArrays.RouteTownBegin.push_back(static_cast<std::uint32_t>(FArrays.RouteTowns.size()));
    TRoutePiece& Piece = FPieces[Route];
    const std::uint64_t FirstRun = FArrays.RunVehicle.size();
    // A route whose runs would pass the largest run number is left out as
    // one that cannot be read.
    if (Piece.Readable && FirstRun + Piece.RunCount() > std::uint64_t{TEdgeRun::MaxRun} + 1)
      Piece = PieceWithoutRuns(Table.Towns.size());
    for (TRunNumber Run{0}; Run < Piece.RunCount(); ++Run)
      FArrays.RunVehicle.push_back(
          VehicleNumber(std::string_view(Piece.VehicleBytes.data() + Piece.VehicleBegin[Run],
                                         Piece.VehicleBegin[Run + 1] - Piece.VehicleBegin[Run])));
    FArrays.StopTimes += Piece.StopTimes;
    const std::span<const TTownNumber> Towns(FArrays.RouteTowns.data() + FArrays.RouteTownBegin[Route],
                                             Table.Towns.size());
    for (std::uint32_t At = 0; At < Piece.Edges.size(); ++At) {
      TModelEdge Edge = Piece.Edges[At];
      Edge.FromTown = Towns[Edge.FromStop];
      Edge.ToTown = Towns[Edge.ToStop];
      Edge.Route = Route;
      FEdges.push_back({Edge, At});
    }
    FArrays.RouteReadable.push_back(Piece.Readable ? 1 : 0);
    FArrays.RouteFirstRun.push_back(static_cast<TRunNumber>(FArrays.RunVehicle.size()));
  }

  // The listed town that Town of Route is: the one spelt so, or else the
  // one that the town column takes as equal (its collation, as DISTINCT
  // compares them). Raises EDatabaseError when there is none.
  TTownNumber TownNumber(const TRouteTable& Route, const std::string& Town) {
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

  // The number of Vehicle's text, given when it first comes. The texts are
  // found by an open-addressing table of vehicle numbers over their bytes
  // (at most half full: ReserveForPieces): a run's vehicle is looked up for
  // every row.
  TVehicleNumber VehicleNumber(std::string_view Vehicle) {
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
  // Edges in the town graph's order (route, start, end), grouped by start
  // town; each edge's runs as its piece laid them, numbered for the network.
  void LayEdges(unsigned Parts) {
    const auto Key = [](const TBuildEdge& Built) {
      const TModelEdge& Edge = Built.Edge;
      return std::tuple(Edge.FromTown, Edge.Route, Edge.FromStop, Edge.ToStop);
    };
    std::sort(FEdges.begin(), FEdges.end(),
              [&](const TBuildEdge& A, const TBuildEdge& B) { return Key(A) < Key(B); });
    FArrays.TownEdgeBegin.assign(FArrays.TownsByName.size() + 1, 0);
    for (const TBuildEdge& Built : FEdges) ++FArrays.TownEdgeBegin[Built.Edge.FromTown + 1];
    std::partial_sum(FArrays.TownEdgeBegin.begin(), FArrays.TownEdgeBegin.end(),
                     FArrays.TownEdgeBegin.begin());
    FArrays.Edges.resize(FEdges.size());
    std::uint32_t Placed = 0;
    for (std::size_t At = 0; At < FEdges.size(); ++At) {
      FArrays.Edges[At] = FEdges[At].Edge;
      FArrays.Edges[At].FirstRun = Placed;
      Placed += FEdges[At].Edge.RunCount;
    }
    FArrays.Runs.resize(Placed);
    FArrays.EdgeHourRuns.resize(FEdges.size() * HoursPerEdge);
    // The edges' places do not overlap: stretches of edges are laid on
    // threads of their own.
    LayInStretches(FEdges.size(), Parts, [&](std::size_t Begin, std::size_t End) {
      for (std::size_t At = Begin; At < End; ++At) LayEdgeRuns(At);
    });
  }

  // Edge At's runs and hours, numbered for the network, in their places.
  void LayEdgeRuns(std::size_t At) {
    const TBuildEdge& Built = FEdges[At];
    const TRoutePiece& Piece = FPieces[Built.Edge.Route];
    const std::uint32_t PieceFirst = Built.Edge.FirstRun, Placed = FArrays.Edges[At].FirstRun;
    const std::uint32_t RunOffset = FArrays.RouteFirstRun[Built.Edge.Route] << TEdgeRun::DaysBits;
    for (std::uint32_t Run = 0; Run < Built.Edge.RunCount; ++Run) {
      TEdgeRun& Laid = FArrays.Runs[Placed + Run];
      Laid = Piece.Runs[PieceFirst + Run];
      Laid.RunAndDays += RunOffset;
    }
    for (std::size_t Hour = 0; Hour < HoursPerEdge; ++Hour)
      FArrays.EdgeHourRuns[At * HoursPerEdge + Hour] =
          Piece.EdgeHourRuns[Built.PieceEdge * HoursPerEdge + Hour] - PieceFirst + Placed;
  }

  sqlite3* FHandle;
  TModelArrays FArrays;
  // Listed towns by name, and route towns spelt otherwise by their spelling.
  std::unordered_map<std::string, TTownNumber> FTownByName;
  static constexpr TVehicleNumber NoVehicle = TVehicleNumber{~std::uint32_t{0}};
  std::vector<TVehicleNumber> FVehicleSlots;
  std::vector<TRouteTable> FRoutes;
  std::vector<TRoutePiece> FPieces;  // by route
  std::vector<TBuildEdge> FEdges;
};

}  // namespace

TModelPointer BuildTimetableModel(QSqlDatabase& Database, unsigned Readers) {
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  const TReadTransaction Transaction(Handle);
  return TBuilder(Handle).Build(Readers, Transaction.Own());
}

QString UnreadableRoutesWarning(const TTimetableModel& Model) {
  QStringList Names;
  for (const TRouteNumber Route : Model.UnreadableRoutes()) {
    const std::string_view Name = Model.RouteName(Route);
    Names << QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
  }
  if (Names.isEmpty()) return {};
  return "The timetables of these routes could not be read and are left out of the search: " +
         Names.join(", ");
}

}  // namespace varnak
