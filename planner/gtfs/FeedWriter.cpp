/*
 * Turns a finished import plan into database rows. WritePlan opens the transaction, sees that
 * routestowns exists and passes the routes one by one to WriteRoute, which creates the route's
 * table, records its towns and hands an insert statement to WriteRuns. The runs bypass Qt's query
 * class but use the same SQLite connection, so they belong to the same transaction.
 * CheckRouteNamesFree only reads; it has to come before WritePlan when routes are added to an
 * existing database, because the writing does not look for taken names itself.
 */
#include "planner/gtfs/FeedWriter.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"
#include "planner/gtfs/GtfsValues.h"
#include "planner/gtfs/ImportProgress.h"
#include "planner/query/Clock.h"

namespace varnak {

namespace {

bool HasRoutesTowns(QSqlDatabase& Database) {
  QSqlQuery Query(Database);
  // SQLite compares table names without case, so the table is found however its name was
  // capitalised when it was created.
  if (!Query.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"))
    RaiseDatabaseError("Reading the database's tables", Query.lastError());
  Query.addBindValue(RoutesTownsTable);
  if (!Query.exec()) RaiseDatabaseError("Reading the database's tables", Query.lastError());
  return Query.next();
}

QSqlQuery Prepared(QSqlDatabase& Database, const QString& What, const QString& Statement) {
  QSqlQuery Query(Database);
  if (!Query.prepare(Statement)) RaiseDatabaseError(What, Query.lastError());
  return Query;
}

void Exec(QSqlQuery& Query, const QString& What) {
  if (!Query.exec()) RaiseDatabaseError(What, Query.lastError());
}

void WriteRuns(QSqlDatabase& Database, const TImportPlan& Plan, const TPlannedRoute& Route, const QString& Statement,
               const QString& What);

void WriteRoute(QSqlDatabase& Database, const TImportPlan& Plan, const TPlannedRoute& Route, QSqlQuery& TownRow) {
  const QString What = "Writing route '" + Route.Name + "'";
  QStringList Towns;
  for (const std::uint32_t Town : Route.Towns) Towns << Plan.TownNames[Town];
  ExecStatement(Database, What, RouteTableStatement(Route.Name, Towns));
  for (int Position = 0; Position < Towns.size(); ++Position) {
    TownRow.bindValue(0, Route.Name);
    // The town is stored in its column form, the form that TownNames keeps distinct, not as the
    // display name.
    TownRow.bindValue(1, ColumnName(Towns[Position]));
    TownRow.bindValue(2, Position);
    Exec(TownRow, What);
  }
  // One placeholder stands here and towns + 2 follow: a route of 3 towns gets 6, for the vehicle,
  // 3 times, the days and a last value that stays null.
  QString Statement = "INSERT INTO " + QuoteIdentifier(Route.Name) + " VALUES (?";
  for (qsizetype Column = 0; Column < Towns.size() + 2; ++Column) Statement += ", ?";
  WriteRuns(Database, Plan, Route, Statement + ")", What);
}

// The runs go straight to SQLite's statement: binding through QSqlQuery
// (a QVariant and a QString per time) took most of the writing.
void WriteRuns(QSqlDatabase& Database, const TImportPlan& Plan, const TPlannedRoute& Route, const QString& Statement,
               const QString& What) {
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) RaiseDatabaseError(What + ": the database is not open through SQLite");
  // sqlite3_errmsg describes the latest call on the connection, so Fail must run before Handle is
  // used again.
  const auto Fail = [&] { RaiseDatabaseError(What + ": " + QString::fromUtf8(sqlite3_errmsg(Handle))); };
  sqlite3_stmt* Prepared = nullptr;
  const QByteArray Text = Statement.toUtf8();
  if (sqlite3_prepare_v2(Handle, Text.constData(), int(Text.size()), &Prepared, nullptr) != SQLITE_OK) Fail();
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Guard(Prepared, sqlite3_finalize);
  const std::size_t Width = Route.Towns.size();
  // SQLITE_STATIC makes SQLite keep the pointer, not a copy: each town needs its own buffer, left
  // unchanged until the row is stepped.
  std::vector<std::array<char, 9>> Clocks(Width);
  for (std::size_t Run = 0; Run < Route.RunCount(); ++Run) {
    const std::string& Vehicle = Plan.Vehicles[Route.Vehicles[Run]];
    const QByteArray Days = DaysText(Route.Days[Run]).toLatin1();
    bool Bound = sqlite3_bind_text(Prepared, 1, Vehicle.data(), int(Vehicle.size()), SQLITE_STATIC) == SQLITE_OK;
    for (std::size_t Town = 0; Town < Width; ++Town) {
      // Times holds the runs one after another, Width entries each: with 3 towns, run 2 (counted
      // from 0) reads entries 6 to 8 into parameters 2 to 4.
      FormatStoredTime(Route.Times[Run * Width + Town], Clocks[Town].data());
      Bound = Bound && sqlite3_bind_text(Prepared, int(Town + 2), Clocks[Town].data(), 8, SQLITE_STATIC) == SQLITE_OK;
    }
    Bound = Bound && sqlite3_bind_text(Prepared, int(Width + 2), Days.constData(), int(Days.size()), SQLITE_STATIC) ==
                         SQLITE_OK;
    Bound = Bound && sqlite3_bind_null(Prepared, int(Width + 3)) == SQLITE_OK;
    if (!Bound || sqlite3_step(Prepared) != SQLITE_DONE) Fail();
    // A stepped statement refuses new bindings until it is reset. The old bindings survive the
    // reset, but each parameter is bound again before the next step.
    sqlite3_reset(Prepared);
  }
}

}  // namespace

QString DaysText(TDays Days) {
  QString Text;
  // Bit 0 selects the first letter: Days = 5 (bits 0 and 2) gives "mw", and no bits give an empty
  // text.
  for (std::size_t Day = 0; Day < WeekdayLetters.size(); ++Day)
    if ((Days >> Day & 1) != 0) Text += QChar(WeekdayLetters[Day]);
  return Text;
}

void CheckRouteNamesFree(QSqlDatabase& Database, const TImportPlan& Plan) {
  QSet<QString> Taken;
  QSqlQuery Names(Database);
  if (!Names.exec("SELECT name FROM sqlite_master"))
    RaiseDatabaseError("Reading the database's tables", Names.lastError());
  while (Names.next()) Taken.insert(SqlNameKey(Names.value(0).toString()));
  // Selecting from a missing routestowns would fail, and a database without it has no routes to
  // add.
  if (HasRoutesTowns(Database)) {
    if (!Names.exec("SELECT DISTINCT route FROM routestowns"))
      RaiseDatabaseError("Reading the database's routes", Names.lastError());
    while (Names.next()) Taken.insert(SqlNameKey(Names.value(0).toString()));
  }
  for (const TPlannedRoute& Route : Plan.Routes)
    if (Taken.contains(SqlNameKey(Route.Name)))
      RaiseDatabaseError("The database already has a route or table named '" + Route.Name +
                         "'; nothing was imported");
}

void WritePlan(QSqlDatabase& Database, const TImportPlan& Plan, TImportProgress* Progress) {
  TTransaction Transaction(Database, "Importing the feed");
  if (!HasRoutesTowns(Database)) ExecStatement(Database, "Creating routestowns", CreateDatabaseQueryText);
  // Prepared only now because SQLite refuses to prepare an insert into a table that does not exist
  // yet.
  QSqlQuery TownRow = Prepared(Database, "Writing routestowns",
                               "INSERT INTO routestowns (route, town, inorder) VALUES (?, ?, ?)");
  const int Total = static_cast<int>(Plan.Routes.size());
  for (int Route = 0; Route < Total; ++Route) {
    WriteRoute(Database, Plan, Plan.Routes[static_cast<std::size_t>(Route)], TownRow);
    if (Progress != nullptr) Progress->RoutesWritten(Route + 1, Total);
  }
  TownRow.finish();
  Transaction.Commit();
}

}  // namespace varnak
