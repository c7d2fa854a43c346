#pragma once
// The next-departure lookup that asks the database once per edge: one
// statement on the route's table for every call. It is the reference for
// the in-memory index (TTimetableIndex), which must choose the same runs.
//
// The choice: the runs that serve both towns of the edge, in ascending order
// of their time at the start town (runs leaving at the same minute in the
// order of the table's rows); the first one leaving at or after the clock
// time whose days at the start town hold the weekday; when there is none,
// the first one whose days there hold the next weekday, as the next day's
// run; when there is none either, no run.

#include <QSqlDatabase>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "planner/data/RouteTowns.h"
#include "planner/graph/uSearchRoutine.h"

namespace varnak {

class TSqlTimetable {
public:
  // Database, Routes and Edges are referenced, not copied: they must outlive
  // the lookup and stay unchanged while it is used.
  TSqlTimetable(QSqlDatabase& Database, const std::vector<TRouteTowns>& Routes,
                const std::vector<TEdgeStops>& Edges)
      : FDatabase(Database), FRoutes(Routes), FEdges(Edges) {}

  // The run for edge Edges[Slot] from clock time Time (minutes since
  // midnight) on weekday Day (letter or blank); its Run names its vehicle
  // for RunVehicle as long as the lookup lives. Raises EDatabaseError naming
  // the route for a missing table or column and for a malformed time.
  TRunChoice NextDeparture(int Slot, int Time, char Day);
  // The vehicle text of a run that NextDeparture chose; it belongs to the
  // lookup. Raises EDatabaseError for a number it did not hand out.
  const std::string& RunVehicle(std::uint32_t Run) const;

private:
  QSqlDatabase& FDatabase;
  const std::vector<TRouteTowns>& FRoutes;
  const std::vector<TEdgeStops>& FEdges;
  // Number of a vehicle text, given to it when it is first handed out.
  std::uint32_t NumberVehicle(const std::string& Vehicle);

  // Every vehicle text handed out, by number.
  std::vector<std::string> FVehicles;
  std::unordered_map<std::string, std::uint32_t> FNumbers;
};

}  // namespace varnak
