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
#include <string>
#include <unordered_set>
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
  // midnight) on weekday Day (letter or blank). The vehicle text belongs to
  // the lookup and stays valid as long as it does. Raises EDatabaseError naming the route for a
  // missing table or column and for a malformed time.
  TRunChoice NextDeparture(int Slot, int Time, char Day);

private:
  QSqlDatabase& FDatabase;
  const std::vector<TRouteTowns>& FRoutes;
  const std::vector<TEdgeStops>& FEdges;
  // Every vehicle text handed out; a set's elements never move.
  std::unordered_set<std::string> FVehicles;
};

}  // namespace varnak
