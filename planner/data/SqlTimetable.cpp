/*
 * Answers each lookup with one SELECT on the route's table, whose rows come sorted by time at the
 * edge's start town. The walk ends at the first run still leaving on the asked weekday, else it
 * returns the first run kept for the next weekday. Vehicles are handed out as numbers that
 * RunVehicle resolves.
 */
#include "planner/data/SqlTimetable.h"

#include <QSqlError>
#include <QSqlQuery>

#include "planner/data/DataErrors.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"

namespace varnak {

namespace {

// VEHICLE, DAYS and the route's times up to the edge's end town (the earlier
// ones tell how many midnights the run has passed), for the runs that serve
// both towns, by time at the start town and then by row.
QString EdgeStatement(const TRouteTowns& Route, int Stop) {
  QString Columns = "VEHICLE, DAYS";
  for (int Town = 0; Town <= Stop + 1; ++Town) Columns += ", " + QuoteIdentifier(Route.Towns[Town]);
  const QString From = QuoteIdentifier(Route.Towns[Stop]), To = QuoteIdentifier(Route.Towns[Stop + 1]);
  // NULL times drop out too, since NULL <> '' is not true. Cutting to HH:MM makes 08:15:40 and
  // 08:15 tie, so rowid ranks them.
  return "SELECT " + Columns + " FROM " + QuoteIdentifier(Route.Route) + " WHERE " + From + " <> '' AND " +
         To + " <> '' ORDER BY substr(" + From + ", 1, 5), rowid";
}

}  // namespace

TRunChoice TSqlTimetable::NextDeparture(int Slot, int Time, char Day) {
  const TEdgeStops& Edge = FEdges.at(static_cast<std::size_t>(Slot));
  const TRouteTowns& Route = FRoutes.at(static_cast<std::size_t>(Edge.Route));
  QSqlQuery Query(FDatabase);
  Query.setForwardOnly(true);
  if (!Query.exec(EdgeStatement(Route, Edge.Stop)))
    RaiseDatabaseError("Reading the timetable of route " + Route.Route, Query.lastError());
  const std::size_t From = static_cast<std::size_t>(Edge.Stop), To = From + 1;
  const char NextDay = NextWeekday(Day);
  TRunChoice Choice, FirstNextDay;
  // VEHICLE, DAYS and towns 0 to Stop + 1: five columns for Stop 1. Row only views bytes that
  // Texts owns.
  std::vector<QByteArray> Texts(static_cast<std::size_t>(Edge.Stop + 4));
  std::vector<std::string_view> Row(Texts.size());
  while (Query.next()) {
    for (std::size_t Column = 0; Column < Texts.size(); ++Column) {
      Texts[Column] = Query.value(static_cast<int>(Column)).toString().toUtf8();
      Row[Column] =
          std::string_view(Texts[Column].constData(), static_cast<std::size_t>(Texts[Column].size()));
    }
    const TRun Run = ReadRun(Row, Route.Route, Route.Towns);
    // A Monday run that passes midnight before this town serves it on Tuesday.
    const TDays DaysHere = ShiftDays(Run.Days, Run.DayOffsets[From]);
    const TRunChoice Candidate{true, false, Run.Times[From], Run.Times[To], 0};
    if (Run.Times[From] >= Time && RunsOn(DaysHere, Day)) {
      Choice = Candidate;
      Choice.Run = NumberVehicle(Run.Vehicle);
      break;
    }
    // Time is not tested: at 23:00 a 06:00 run is over for today but can be tomorrow's first.
    // Later rows may still leave today, so the walk goes on.
    if (!FirstNextDay.Found && RunsOn(DaysHere, NextDay)) {
      FirstNextDay = Candidate;
      FirstNextDay.NextDay = true;
      FirstNextDay.Run = NumberVehicle(Run.Vehicle);
    }
  }
  // next() returns false on an error as well as after the last row.
  if (Query.lastError().isValid())
    RaiseDatabaseError("Reading the timetable of route " + Route.Route, Query.lastError());
  return Choice.Found ? Choice : FirstNextDay;
}

std::uint32_t TSqlTimetable::NumberVehicle(const std::string& Vehicle) {
  // The number is the index the text takes in FVehicles; a known text keeps its old one.
  const auto [Entry, Added] = FNumbers.try_emplace(Vehicle, static_cast<std::uint32_t>(FVehicles.size()));
  if (Added) FVehicles.push_back(Vehicle);
  return Entry->second;
}

const std::string& TSqlTimetable::RunVehicle(std::uint32_t Run) const {
  if (Run >= FVehicles.size()) RaiseDatabaseError(QString("The timetable lookup has no run %1").arg(Run));
  return FVehicles[Run];
}

}  // namespace varnak
