#pragma once
// One route's part of the timetable model (TimetableModel.h), read from the
// route's table alone: the route's edges by their stops and the runs along
// each, laid out as the model holds them. A piece depends on nothing but
// the table's rows, so the pieces of a network can be read in any order,
// on any connection that sees the same version of the timetables, and the
// builder (ModelBuilder.h) joins them in route order, numbering towns, runs
// and vehicles for the whole network.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "planner/timetable/TimetableModel.h"

namespace varnak {

// A route as routestowns lists it.
struct TRouteTable {
  std::string Name;
  std::vector<std::string> Towns;  // column names, in order
};

struct TRoutePiece {
  // False when the table could not be read (it is missing, lacks a town's
  // column or holds a time that is not HH:MM:SS or HH:MM): the route then
  // has no runs and only the edges between consecutive towns.
  bool Readable = false;
  // The route's runs are its rows, numbered from 0 in row order here: the
  // VEHICLE text of run r is VehicleBytes[VehicleBegin[r] .. VehicleBegin[r + 1]).
  std::vector<char> VehicleBytes;
  std::vector<std::uint32_t> VehicleBegin{0};
  // Edge i < towns - 1 joins stops i and i + 1; the express edges follow in
  // the order the rows first skip towns. FromTown, ToTown and Route are
  // left 0; FirstRun counts from the piece's first run.
  std::vector<TModelEdge> Edges;
  // Each edge's runs in the model's order, edge after edge; Run() is the
  // run's number within the route.
  std::vector<TEdgeRun> Runs;
  // HoursPerEdge positions in Runs per edge (TModelArrays::EdgeHourRuns).
  std::vector<std::uint32_t> EdgeHourRuns;
  // Non-empty times read.
  std::uint64_t StopTimes = 0;

  std::uint32_t RunCount() const noexcept { return static_cast<std::uint32_t>(VehicleBegin.size() - 1); }
};

// The piece of Route read from its table on Handle, which the calling
// thread alone uses during the call, inside the read transaction of the
// version to read. Raises EDatabaseError (EDatabaseDamaged for a damaged
// file) when the database itself fails (damaged pages, a lock that does not
// go away); a table that cannot be read gives an unreadable piece.
// REQUIRES: Route has at most 0xFFFF towns (unchecked: the builder refuses
// more).
TRoutePiece ReadRoutePiece(sqlite3* Handle, const TRouteTable& Route);

// The unreadable piece of a route of Towns towns: its consecutive edges
// without runs.
TRoutePiece PieceWithoutRuns(std::size_t Towns);

}  // namespace varnak
