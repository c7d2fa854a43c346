/*
 * Turns the rows of one route's table into edges between stops and the runs along them.
 * TPieceReader makes the edges between neighbouring towns first, collects each row's runs in the
 * order read, and only after the last row groups them by edge, sorts them and builds the hour
 * positions. A missing table or column, or a malformed time, yields the piece without runs, while
 * other database errors are raised.
 */
#include "planner/data/RoutePiece.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <span>
#include <tuple>

#include "planner/data/DataErrors.h"
#include "planner/data/SqlName.h"
#include "planner/data/SqliteStatement.h"
#include "planner/data/Timetable.h"

namespace varnak {

namespace {

// A run of an edge while the piece is read, in the order read.
struct TBuildRun {
  std::uint32_t Edge;  // index in the piece's edges
  TEdgeRun Run;
};

class TPieceReader {
public:
  // The map is empty here, so edge i gets index i, which AddRun uses to skip the lookup for
  // neighbouring stops.
  TPieceReader(sqlite3* Handle, const TRouteTable& Route) : FHandle(Handle), FRoute(Route) {
    // The edges between consecutive towns come whatever the runs are.
    for (std::size_t Stop = 0; Stop + 1 < Route.Towns.size(); ++Stop) EdgeOf(Stop, Stop + 1);
  }

  // Works once per reader, since the piece is moved out at the end. After a failed read a new
  // piece is built, so rows already added leave no trace.
  TRoutePiece Read() {
    if (!ReadRows()) return PieceWithoutRuns(FRoute.Towns.size());
    LayRuns();
    FPiece.Readable = true;
    return std::move(FPiece);
  }

private:
  // Reads the rows into the edges; false when the table cannot be read (it
  // is missing, lacks a column or holds a malformed time). Raises
  // EDatabaseError when the database itself fails (damaged, locked).
  bool ReadRows() {
    QString Columns = "VEHICLE, DAYS";
    QStringList Towns;
    for (const std::string& Town : FRoute.Towns) {
      Columns += ", " + QuoteIdentifier(QString::fromStdString(Town));
      Towns << QString::fromStdString(Town);
    }
    const QString Name = QString::fromStdString(FRoute.Name);
    const auto Failed = [&] {
      if ((sqlite3_errcode(FHandle) & 0xff) == SQLITE_ERROR) return false;
      RaiseReading(FHandle, "Reading the timetable of route " + Name);
    };
    // Run numbers follow row id order: rows with ids 1, 2 and 5 become runs 0, 1 and 2.
    const TStatement Query =
        Prepare(FHandle, "SELECT " + Columns + " FROM " + QuoteIdentifier(Name) + " ORDER BY rowid");
    if (!Query) return Failed();
    std::vector<std::string_view> Row(FRoute.Towns.size() + 2);
    TRun Run;
    int Step = SQLITE_ROW;
    while ((Step = sqlite3_step(Query.get())) == SQLITE_ROW) {
      for (std::size_t Column = 0; Column < Row.size(); ++Column)
        Row[Column] = ColumnText(Query.get(), static_cast<int>(Column));
      try {
        ReadRun(Row, Name, Towns, Run);
      } catch (const EDatabaseError&) {
        return false;  // a malformed time
      }
      AddRun(Run);
    }
    return Step == SQLITE_DONE || Failed();
  }

  void AddRun(const TRun& Run) {
    const TRunNumber Number{FPiece.RunCount()};
    FPiece.VehicleBytes.insert(FPiece.VehicleBytes.end(), Run.Vehicle.begin(), Run.Vehicle.end());
    FPiece.VehicleBegin.push_back(static_cast<std::uint32_t>(FPiece.VehicleBytes.size()));
    // Starts past the last stop, so the first time found makes no edge run. With times at stops 0,
    // 2 and 3 only, the run goes on the express edge from 0 to 2 and on edge 2, and StopTimes
    // grows by 3.
    std::size_t Previous = Run.Times.size();
    for (std::size_t Stop = 0; Stop < Run.Times.size(); ++Stop) {
      if (Run.Times[Stop] == NoTime) continue;
      ++FPiece.StopTimes;
      if (Previous < Stop) {
        const TDays Days = ShiftDays(Run.Days, Run.DayOffsets[Previous]);
        const std::size_t Edge = Stop == Previous + 1 ? Previous : EdgeOf(Previous, Stop);
        FRuns.push_back({static_cast<std::uint32_t>(Edge),
                         {static_cast<std::uint16_t>(Run.Times[Previous]),
                          static_cast<std::uint16_t>(Run.Times[Stop]), Number << TEdgeRun::DaysBits | Days}});
      }
      Previous = Stop;
    }
  }

  // The edge from stop From to stop To, made when new.
  std::size_t EdgeOf(std::size_t From, std::size_t To) {
    const auto [Entry, Added] = FEdgeByStops.try_emplace({From, To}, FPiece.Edges.size());
    if (Added)
      FPiece.Edges.push_back({TTownNumber{}, TTownNumber{}, TRouteNumber{}, 0, 0, static_cast<std::uint16_t>(From),
                              static_cast<std::uint16_t>(To),
                              To > From + 1 ? std::uint16_t{EdgeExpress} : std::uint16_t{0}});
    return Entry->second;
  }

  // Each edge's runs in order of departure, travel and row, edge after
  // edge; its flags, least travel and hours.
  void LayRuns() {
    // Groups the runs by counting: edges with 2, 0 and 3 runs start at 0, 2 and 2. Cursor then
    // advances in place of FirstRun, which must keep the start.
    for (const TBuildRun& Built : FRuns) ++FPiece.Edges[Built.Edge].RunCount;
    std::uint32_t Placed = 0;
    for (TModelEdge& Edge : FPiece.Edges) {
      Edge.FirstRun = Placed;
      Placed += Edge.RunCount;
    }
    FPiece.Runs.resize(FRuns.size());
    std::vector<std::uint32_t> Cursor(FPiece.Edges.size());
    for (std::size_t Edge = 0; Edge < FPiece.Edges.size(); ++Edge) Cursor[Edge] = FPiece.Edges[Edge].FirstRun;
    for (const TBuildRun& Built : FRuns) FPiece.Runs[Cursor[Built.Edge]++] = Built.Run;
    FPiece.EdgeHourRuns.reserve(FPiece.Edges.size() * HoursPerEdge);
    for (TModelEdge& Edge : FPiece.Edges) LayEdgeRuns(Edge);
  }

  void LayEdgeRuns(TModelEdge& Edge) {
    const auto Runs = std::span(FPiece.Runs).subspan(Edge.FirstRun, Edge.RunCount);
    // Travel as the second key keeps runs that leave in the same minute from counting as
    // overtaking, and the run number settles the remaining ties, so the order is fixed.
    std::sort(Runs.begin(), Runs.end(), [](const TEdgeRun& A, const TEdgeRun& B) {
      return std::tuple(A.Departure, A.Travel(), A.Run()) < std::tuple(B.Departure, B.Travel(), B.Run());
    });
    int LatestArrival = 0;
    for (const TEdgeRun& Run : Runs) {
      const int Arrival = Run.Departure + Run.Travel();
      // A run leaving at 480 and arriving at 540 is overtaken by one leaving at 490 and arriving
      // at 530; equal arrivals set no flag.
      if (Arrival < LatestArrival) Edge.Flags |= EdgeOvertaking;
      LatestArrival = std::max(LatestArrival, Arrival);
      Edge.LeastTravel = static_cast<std::uint16_t>(std::min<int>(Edge.LeastTravel, Run.Travel()));
    }
    // Each hour gets the position of the first run leaving at or after it. With FirstRun 10 and
    // departures 70, 130 and 135, hours 0 to 3 get 10, 10, 11 and 13, the last being the end of
    // the edge's runs.
    std::size_t Position = 0;
    for (std::size_t Hour = 0; Hour < HoursPerEdge; ++Hour) {
      while (Position < Runs.size() && Runs[Position].Departure < Hour * 60) ++Position;
      FPiece.EdgeHourRuns.push_back(Edge.FirstRun + static_cast<std::uint32_t>(Position));
    }
  }

  sqlite3* FHandle;
  const TRouteTable& FRoute;
  TRoutePiece FPiece;
  std::vector<TBuildRun> FRuns;
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> FEdgeByStops;
};

}  // namespace

TRoutePiece ReadRoutePiece(sqlite3* Handle, const TRouteTable& Route) {
  return TPieceReader(Handle, Route).Read();
}

TRoutePiece PieceWithoutRuns(std::size_t Towns) {
  TRoutePiece Piece;
  for (std::size_t Stop = 0; Stop + 1 < Towns; ++Stop)
    Piece.Edges.push_back({TTownNumber{}, TTownNumber{}, TRouteNumber{}, 0, 0, static_cast<std::uint16_t>(Stop),
                           static_cast<std::uint16_t>(Stop + 1), 0});
  // With no runs, every edge starts and ends at 0, so each hour's position is 0.
  Piece.EdgeHourRuns.assign(Piece.Edges.size() * HoursPerEdge, 0);
  return Piece;
}

}  // namespace varnak
