#include "planner/gtfs/FeedWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"
#include "planner/gtfs/GtfsValues.h"
#include "planner/gtfs/ImportProgress.h"

namespace varnak {

namespace {

bool HasRoutesTowns(QSqlDatabase& Database) {
  QSqlQuery Query(Database);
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

void WriteRoute(QSqlDatabase& Database, const TImportPlan& Plan, const TPlannedRoute& Route, QSqlQuery& TownRow) {
  const QString What = "Writing route '" + Route.Name + "'";
  QStringList Towns;
  for (const std::uint32_t Town : Route.Towns) Towns << Plan.TownNames[Town];
  ExecStatement(Database, What, RouteTableStatement(Route.Name, Towns));
  for (int Position = 0; Position < Towns.size(); ++Position) {
    TownRow.bindValue(0, Route.Name);
    TownRow.bindValue(1, ColumnName(Towns[Position]));
    TownRow.bindValue(2, Position);
    Exec(TownRow, What);
  }
  QString Statement = "INSERT INTO " + QuoteIdentifier(Route.Name) + " VALUES (?";
  for (qsizetype Column = 0; Column < Towns.size() + 2; ++Column) Statement += ", ?";
  QSqlQuery RunRow = Prepared(Database, What, Statement + ")");
  const std::size_t Width = Route.Towns.size();
  char Clock[9];
  for (std::size_t Run = 0; Run < Route.RunCount(); ++Run) {
    RunRow.bindValue(0, QString::fromStdString(Plan.Vehicles[Route.Vehicles[Run]]));
    for (std::size_t Town = 0; Town < Width; ++Town) {
      FormatStoredTime(Route.Times[Run * Width + Town], Clock);
      RunRow.bindValue(int(Town + 1), QString::fromLatin1(Clock, 8));
    }
    RunRow.bindValue(int(Width + 1), DaysText(Route.Days[Run]));
    RunRow.bindValue(int(Width + 2), QVariant(QMetaType::fromType<QString>()));
    Exec(RunRow, What);
  }
}

}  // namespace

QString DaysText(TDays Days) {
  QString Text;
  for (int Day = 0; Day < 7; ++Day)
    if ((Days >> Day & 1) != 0) Text += QChar("mtwhfsu"[Day]);
  return Text;
}

void CheckRouteNamesFree(QSqlDatabase& Database, const TImportPlan& Plan) {
  QSet<QString> Taken;
  QSqlQuery Names(Database);
  if (!Names.exec("SELECT name FROM sqlite_master"))
    RaiseDatabaseError("Reading the database's tables", Names.lastError());
  while (Names.next()) Taken.insert(SqlNameKey(Names.value(0).toString()));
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
