#pragma once
// Writing an import plan into a timetable database: one table per planned
// route (created by RouteTableStatement, every name quoted by
// QuoteIdentifier), its towns in routestowns, and its runs, every value
// bound through statements prepared once per table. Everything happens in
// one transaction (TTransaction), so a failure or a cancel leaves the
// database as it was.

#include <QSqlDatabase>

#include "planner/gtfs/RoutePlan.h"

namespace varnak {

class TImportProgress;

// Raises EDatabaseError naming the first route of Plan whose name (compared
// without case, as the database compares names) the database already uses
// for a table, index or view, or for a route of routestowns.
void CheckRouteNamesFree(QSqlDatabase& Database, const TImportPlan& Plan);

// Writes Plan into Database (open), creating routestowns when it is
// missing. Progress (may be null) hears of every route written and may
// cancel. Raises EDatabaseError when the engine refuses, and Progress's
// exceptions; the transaction is rolled back then.
void WritePlan(QSqlDatabase& Database, const TImportPlan& Plan, TImportProgress* Progress);

// The DAYS text of Days: the letters m t w h f s u of its weekdays.
QString DaysText(TDays Days);

}  // namespace varnak
