#pragma once
// The statement texts of the timetable database and the rules that keep a
// route's names usable. The layout is shared with other tools that write the
// file directly:
//
//   routestowns           route varchar(20), town varchar(20), inorder int
//                         one row per town of each route; town is the town's
//                         column name, inorder its position from 0
//   <route>               one table per route, named by the route:
//     VEHICLE VARCHAR(20) the run's designation
//     <town> TIME         one column per town in route order, named
//                         ColumnName(town); text HH:MM:SS (HH:MM is read
//                         too), NULL or empty when the run skips the town
//     DAYS VARCHAR(7)     weekday letters m t w h f s u (any case) of the
//                         run's first time; NULL or empty means every day
//     NOTES VARCHAR(50)   free text
//
// What the GTFS import (planner/gtfs/, varnak-cli import-gtfs) writes:
//   town     a station with its platforms (parent_station), stops joined by
//            transfers.txt (transfer_type not 3) and, with a merge distance,
//            stops of one stop_name within it; named by the station's (or
//            first stop's) stop_name (a control character, such as a tab or
//            a line break, read as a blank), and where two towns would give the same
//            column, or VEHICLE, DAYS or NOTES, "name (stop_code)" or
//            "name (stop_id)"
//   route    one per distinct sequence of towns among the trips of a GTFS
//            route and direction, split into consecutive routes where a town
//            repeats or where a route would pass MaxRouteTowns towns; named "short name (else long name, else route_id)
//            [direction_id] counter", unique without case
//   run      one row per trip, and per departure of frequencies.txt;
//            VEHICLE "short name HH:MM" of its first departure, unique per
//            run (a counter where needed), the same in every part of a
//            split trip
//   <town>   the stop's departure_time (the last stop's arrival_time), empty
//            ones interpolated (by shape_dist_traveled where given), modulo
//            24 hours
//   DAYS     the weekdays of the imported week on which the trip's service
//            runs (calendar.txt with calendar_dates.txt), one day later for
//            each 24 hours of the run's first time

#include <QString>
#include <QStringList>

namespace varnak {

// Creates routestowns; the text is kept exactly, line breaks and blanks
// included, since it is what the database file records.
inline const QString CreateDatabaseQueryText =
    "create table routestowns \n( route    varchar(20),\n  town     varchar(20),\n  inorder  int)";
inline const QString RoutesQueryText = "select distinct route\nfrom routestowns";
inline const QString TownListQueryText = "select distinct town from routestowns";
inline const QString CreateNodesQueryText = "SELECT DISTINCT town FROM routestowns";
inline const QString CreateEdgesQueryText =
    "SELECT route, town, inorder\nFROM routestowns \nORDER BY route, inorder";
inline const QString RoutesTownsTable = "routestowns";

// The most towns a route's table can hold: SQLite's 2,000 columns of a
// table less VEHICLE, DAYS and NOTES.
inline constexpr int MaxRouteTowns = 2000 - 3;

// Town with every blank replaced by an underscore.
QString ColumnName(const QString& Town);
// The town of column name Column as a person reads it (ShownTownName: every
// underscore shown as the blank it was typed as; a town typed with an
// underscore reads with a blank too, since the column keeps no difference).
QString TownCaption(const QString& Column);

// Raises EDatabaseError, naming the towns, when a town is empty, when two
// towns give the same column (compared as SQLite compares names, without
// case) or when a town's column is VEHICLE, DAYS or NOTES.
void CheckRouteColumns(const QStringList& Towns);

// The statement that creates route Name's timetable table for Towns, every
// name quoted. REQUIRES: CheckRouteColumns(Towns) passes (checked).
QString RouteTableStatement(const QString& Name, const QStringList& Towns);

}  // namespace varnak
