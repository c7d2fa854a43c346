/*
 * Makes, drops and reshapes the SQLite tables of routes, keeping each route's own table in step
 * with its rows in routestowns. The public operations share one order: checks and any question
 * first, while nothing has changed, then the hooks that close models, then a TTransaction around
 * the statements, and last Commit and the Changed hook. An error raised before Commit skips
 * Changed as well. ReplaceRouteRows and DeleteRouteRows open no transaction of their own and rely
 * on the caller's.
 */
#include "planner/data/RouteTables.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"

namespace varnak {

TRouteTables::TRouteTables(TRouteTableHooks Hooks, TQuestions& Questions)
    : FHooks(std::move(Hooks)), FQuestions(Questions) {}

QSqlDatabase& TRouteTables::Database() { return FHooks.Database(); }

// Views, indexes and triggers are listed in sqlite_schema beside tables, so a name found here need
// not be a table. Kind is written only when something is found.
QString TRouteTables::FindSchemaObject(const QString& Name, QString* Kind) {
  QSqlQuery Query(Database());
  Query.prepare("SELECT name, type FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
  Query.addBindValue(Name);
  if (!Query.exec()) RaiseDatabaseError("Reading the tables of " + FHooks.DatabaseFile(), Query.lastError());
  if (!Query.next()) return QString();
  if (Kind != nullptr) *Kind = Query.value(1).toString();
  return Query.value(0).toString();
}

bool TRouteTables::CreateDatabase(const QString& DatabaseDir) {
  const bool Exists = !FindSchemaObject(RoutesTownsTable).isEmpty();
  // Read before anything is dropped, since routestowns tells which tables belong to routes.
  // Without routestowns the query would fail, so that case counts as no routes.
  const QStringList Routes = Exists ? ListedRoutes() : QStringList();
  if (Exists && !FQuestions.Confirm(QString("Database Exists. Do you want to drop it?\n\nThe database in %1 "
                                            "holds %2 %3; dropping it deletes every one.")
                                        .arg(QDir::toNativeSeparators(DatabaseDir))
                                        .arg(Routes.size())
                                        .arg(Routes.size() == 1 ? "route" : "routes")))
    return false;
  // SQLite refuses to drop a table that a statement on the same connection is still reading, so
  // the models go first.
  FHooks.CloseModels();
  TTransaction Transaction(Database(), "Creating the database in " + DatabaseDir);
  for (const QString& Route : Routes) {
    // Declared inside the loop so that a route without a table leaves it empty and is skipped.
    // With both "a1" and "A1" listed, the first pass drops the one table and the second finds
    // nothing.
    QString Kind;
    const QString Table = FindSchemaObject(Route, &Kind);
    if (Kind == "table" && SqlNameKey(Table) != RoutesTownsTable)
      ExecStatement(Database(), "Dropping the table of route " + Route,
                    "DROP TABLE " + QuoteIdentifier(Table));
  }
  if (Exists)
    ExecStatement(Database(), "Dropping routestowns", "DROP TABLE " + QuoteIdentifier(RoutesTownsTable));
  ExecStatement(Database(), "Creating routestowns", CreateDatabaseQueryText);
  Transaction.Commit();
  FHooks.Changed();
  return true;
}

QStringList TRouteTables::ListedRoutes() {
  QSqlQuery Query(Database());
  if (!Query.exec(RoutesQueryText))
    RaiseDatabaseError("Reading the routes of " + FHooks.DatabaseFile(), Query.lastError());
  QStringList Routes;
  while (Query.next()) Routes << Query.value(0).toString();
  return Routes;
}

// Returns True when a new table was made and False when the existing one was kept. In both cases
// the rows in routestowns are rewritten from Towns.
bool TRouteTables::CreateTable(const QString& Name, const QStringList& Towns) {
  QuoteIdentifier(Name);  // refuses an unusable name before anything changes
  CheckRouteColumns(Towns);
  if (SqlNameKey(Name) == RoutesTownsTable)
    RaiseDatabaseError("The route name '" + Name + "' is taken by the table of routes (routestowns)");
  QString Kind;
  const QString Existing = FindSchemaObject(Name, &Kind);
  // Only a table spelt exactly like Name leads on to the question. With "North" asked for, an
  // existing "NORTH" is refused, and so is a view called "North".
  if (!Existing.isEmpty() && (Existing != Name || Kind != "table"))
    RaiseDatabaseError("The route name '" + Name + "' collides with the existing " + Kind + " '" + Existing +
                       "' (names are compared without regard to case)");
  const bool Recreate = Existing.isEmpty() || FQuestions.Confirm("Table Exists. Do you want to drop it?");
  // Only missing columns are refused: fewer towns than the kept table has, or another order, pass.
  if (!Recreate) CheckKeptTable(Name, Towns);
  FHooks.CloseTablesShowing(Name);
  TTransaction Transaction(Database(), "Creating route " + Name);
  if (!Existing.isEmpty() && Recreate)
    ExecStatement(Database(), "Dropping the table of route " + Name, "DROP TABLE " + QuoteIdentifier(Name));
  if (Recreate)
    ExecStatement(Database(), "Creating the table of route " + Name, RouteTableStatement(Name, Towns));
  ReplaceRouteRows(Name, Towns);
  Transaction.Commit();
  FHooks.Changed();
  return Recreate;
}

void TRouteTables::CheckKeptTable(const QString& Name, const QStringList& Towns) {
  QSqlQuery Columns(Database());
  Columns.prepare("SELECT name FROM pragma_table_info(?)");
  Columns.addBindValue(Name);
  if (!Columns.exec()) RaiseDatabaseError("Reading the columns of route " + Name, Columns.lastError());
  QStringList Keys, Kept;
  while (Columns.next()) {
    const QString Column = Columns.value(0).toString();
    Keys << SqlNameKey(Column);
    if (!QStringList({"vehicle", "days", "notes"}).contains(Keys.back())) Kept << Column;
  }
  for (const QString& Town : Towns)
    if (!Keys.contains(SqlNameKey(ColumnName(Town))))
      RaiseDatabaseError("The table of route " + Name + " is kept, and so are its towns (" + Kept.join(", ") +
                         "): it has no column for the town '" + Town +
                         "'. Drop the table to give the route other towns.");
}

void TRouteTables::DropTable(const QString& Name) {
  const QString Quoted = QuoteIdentifier(Name);
  if (SqlNameKey(Name) == RoutesTownsTable)
    RaiseDatabaseError("'" + Name + "' is the table of routes, not a route");
  FHooks.CloseTablesShowing(Name);
  TTransaction Transaction(Database(), "Dropping route " + Name);
  // IF EXISTS lets a route that is listed but has no table be removed too: its rows still go in
  // the next step.
  ExecStatement(Database(), "Dropping the table of route " + Name, "DROP TABLE IF EXISTS " + Quoted);
  DeleteRouteRows(Name);
  Transaction.Commit();
  FHooks.Changed();
}

void TRouteTables::ReshapeTable(const QString& From, const QString& To, const QStringList& Towns) {
  QuoteIdentifier(To);  // refuses an unusable name before anything changes
  CheckRouteColumns(Towns);
  if (SqlNameKey(To) == RoutesTownsTable)
    RaiseDatabaseError("The route name '" + To + "' is taken by the table of routes (routestowns)");
  QString Kind;
  if (FindSchemaObject(From, &Kind).isEmpty() || Kind != "table")
    RaiseDatabaseError("Route " + From + " has no table to give other towns");
  const QString Existing = FindSchemaObject(To, &Kind);
  // A hit under the same key is the route's own table, so changing only the case of a name, "a1"
  // to "A1", is allowed.
  if (!Existing.isEmpty() && SqlNameKey(To) != SqlNameKey(From))
    RaiseDatabaseError("The route name '" + To + "' collides with the existing " + Kind + " '" + Existing +
                       "'");
  // Collects the columns whose values carry over: the fixed three and the towns found both in the
  // old table and in Towns. Reshaping towns A, B, C into B, D copies B; D starts as NULL and the
  // times of A and C are dropped.
  QStringList Kept{"VEHICLE", "DAYS", "NOTES"};
  QSqlQuery Columns(Database());
  Columns.prepare("SELECT name FROM pragma_table_info(?)");
  Columns.addBindValue(From);
  if (!Columns.exec()) RaiseDatabaseError("Reading the columns of route " + From, Columns.lastError());
  QStringList Old;
  while (Columns.next()) Old << SqlNameKey(Columns.value(0).toString());
  for (const QString& Town : Towns)
    if (Old.contains(SqlNameKey(ColumnName(Town)))) Kept << ColumnName(Town);
  QStringList Quoted;
  for (const QString& Column : Kept) Quoted << QuoteIdentifier(Column);
  // The old table is moved aside because To may be the same name as From. If the spare name is
  // already in use, the rename raises before anything is copied.
  const QString Spare = "varnak_reshaped_route";
  FHooks.CloseTablesShowing(From);
  FHooks.CloseTablesShowing(To);
  TTransaction Transaction(Database(), "Giving route " + From + " other towns");
  ExecStatement(Database(), "Putting route " + From + " aside",
                "ALTER TABLE " + QuoteIdentifier(From) + " RENAME TO " + QuoteIdentifier(Spare));
  ExecStatement(Database(), "Creating the table of route " + To, RouteTableStatement(To, Towns));
  // One column list serves both sides, so values are matched by name even when the towns change
  // order. Ordering by rowid keeps the runs in their old sequence.
  ExecStatement(Database(), "Copying the runs of route " + From,
                "INSERT INTO " + QuoteIdentifier(To) + " (" + Quoted.join(", ") + ") SELECT " +
                    Quoted.join(", ") + " FROM " + QuoteIdentifier(Spare) + " ORDER BY rowid");
  ExecStatement(Database(), "Dropping the old table of route " + From,
                "DROP TABLE " + QuoteIdentifier(Spare));
  // ReplaceRouteRows clears only the rows under To, so after a rename those of From would stay
  // listed without a table.
  DeleteRouteRows(From);
  ReplaceRouteRows(To, Towns);
  Transaction.Commit();
  FHooks.Changed();
}

void TRouteTables::DeleteRouteRows(const QString& Name) {
  // Table names match without case, so the rows of a route do too.
  ExecStatement(Database(), "Removing the towns of route " + Name,
                "DELETE FROM routestowns WHERE route = ? COLLATE NOCASE", {Name});
}

void TRouteTables::ReplaceRouteRows(const QString& Name, const QStringList& Towns) {
  DeleteRouteRows(Name);
  QSqlQuery Insert(Database());
  if (!Insert.prepare("INSERT INTO routestowns (route, town, inorder) VALUES (?, ?, ?)"))
    RaiseDatabaseError("Registering the towns of route " + Name, Insert.lastError());
  // {"Old Mill", "Quay"} is stored as Old_Mill with 0 and Quay with 1.
  for (qsizetype Position = 0; Position < Towns.size(); ++Position) {
    Insert.bindValue(0, Name);
    Insert.bindValue(1, ColumnName(Towns[Position]));
    Insert.bindValue(2, static_cast<int>(Position));
    if (!Insert.exec()) RaiseDatabaseError("Registering the towns of route " + Name, Insert.lastError());
  }
}

}  // namespace varnak
