#pragma once
// The next-departure lookup that asks the database once per edge: one
// statement on the route's table for every call. It is the tests' reference
// for the timetable model (TTimetableModel::NextDeparture), which must choose
// the same runs.
//
// The choice: the runs that have a time at both towns of the edge and none
// at the towns between; among those leaving at or after the clock time
// whose days at the start town hold the weekday, the one that arrives
// first; when there is none, among those whose days there hold the first
// of the next DaysWaited weekdays that has some, the one that arrives first
// after that day's midnight, as that day's run; among equal arrivals the
// earlier departure, then the earlier row; when there is none within the
// week, no run. A route whose table cannot be
// read whole (it is missing, lacks a town's column or holds a malformed
// time) has no runs.

#include <QSqlDatabase>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tests/planner/data/RouteTowns.h"
#include "planner/data/DataMod.h"
#include "planner/data/Timetable.h"
#include "planner/query/RunChoice.h"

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
  // for RunVehicle as long as the lookup lives. Raises EDatabaseError when
  // the database itself fails (damaged, locked), quillet::EConvertError for
  // a Day that is no weekday letter or blank.
  TRunChoice NextDeparture(int Slot, int Time, char Day);
  // The vehicle text of a run that NextDeparture chose; it belongs to the
  // lookup. Raises EDatabaseError for a number it did not hand out.
  std::string_view RunVehicle(std::uint32_t Run) const;

private:
  QSqlDatabase& FDatabase;
  const std::vector<TRouteTowns>& FRoutes;
  const std::vector<TEdgeStops>& FEdges;
  // Number of a vehicle text, given to it when it is first handed out.
  std::uint32_t NumberVehicle(const std::string& Vehicle);
  // Every run of Route in row order; none when its table cannot be read.
  // Raises EDatabaseError when the database itself fails.
  std::vector<TRun> ReadRoute(const TRouteTowns& Route);

  // Every vehicle text handed out, by number.
  std::vector<std::string> FVehicles;
  std::unordered_map<std::string, std::uint32_t> FNumbers;
};

// The routes and edges of Model (edge by number) as TSqlTimetable reads
// them.
struct TSqlReference {
  explicit TSqlReference(const TTimetableModel& Model);
  std::vector<TRouteTowns> Routes;
  std::vector<TEdgeStops> Edges;
};

// The statement per edge as the lookup of a data module's route edges
// (TRoutesDataModule::SetEdgeLookup), over the module's current model.
// Module must outlive the lookup.
class TSqlEdgeLookup : public TTimetableLookup {
public:
  explicit TSqlEdgeLookup(TRoutesDataModule& Module) : FModule(Module) {}
  TRunChoice NextDeparture(const TRouteEdge& Edge, int Time, char Day) override;
  std::string_view RunVehicle(std::uint32_t Run) const override;

private:
  TRoutesDataModule& FModule;
  TModelPointer FModel;
  std::unique_ptr<TSqlReference> FReference;
  std::unique_ptr<TSqlTimetable> FSql;
};

}  // namespace varnak
