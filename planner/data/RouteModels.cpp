/*
 * Opens and closes two editable route tables and two row lists, all on one connection. A dynamic
 * property on each table records the route it shows: OpenTable sets it once the rows are read,
 * CloseTable removes it, and CloseTablesShowing decides by it. Both open functions copy the error
 * before they empty the model, and then raise it.
 */
#include "planner/data/RouteModels.h"

#include <QSqlError>
#include <QVariant>

#include "planner/data/DataErrors.h"
#include "planner/data/RouteTableModel.h"
#include "planner/data/SqlName.h"

namespace varnak {

namespace {
const char RouteProperty[] = "varnakRoute";
}  // namespace

TRouteModels::TRouteModels(QSqlDatabase& Connection, std::function<void()> Changed)
    : FRoutesTable(std::make_unique<TRouteTableModel>(nullptr, Connection)),
      FOtherWayTable(std::make_unique<TRouteTableModel>(nullptr, Connection)),
      FRoutesQuery(std::make_unique<QSqlQueryModel>()),
      FTownListQuery(std::make_unique<QSqlQueryModel>()) {
  for (QSqlTableModel* Table : {FRoutesTable.get(), FOtherWayTable.get()}) {
    Table->setEditStrategy(QSqlTableModel::OnRowChange);
    // No receiver object is given, so the connections last as long as the table, and whatever
    // Changed refers to must live as long too.
    QObject::connect(Table, &QSqlTableModel::beforeInsert, Changed);
    QObject::connect(Table, &QSqlTableModel::beforeUpdate, Changed);
    QObject::connect(Table, &QSqlTableModel::beforeDelete, Changed);
  }
}

void TRouteModels::OpenTable(QSqlTableModel* Table, const QString& Route) {
  QuoteIdentifier(Route);  // refuses an unusable name before anything changes
  CloseTable(Table);
  Table->setTable(Route);
  // When setTable refuses the table, select() gets an empty statement and fails too, leaving
  // setTable's error for lastError().
  if (!Table->select()) {
    const QSqlError Error = Table->lastError();
    CloseTable(Table);
    RaiseDatabaseError("Cannot open the timetable of route " + Route, Error);
  }
  Table->setProperty(RouteProperty, Route);
}

void TRouteModels::CloseTable(QSqlTableModel* Table) {
  Table->clear();
  Table->setProperty(RouteProperty, QVariant());
}

QString TRouteModels::TableRoute(const QSqlTableModel* Table) { return Table->property(RouteProperty).toString(); }

void TRouteModels::CloseTablesShowing(const QString& Name) {
  // A closed table has no route name and is skipped before the comparison.
  for (QSqlTableModel* Table : {FRoutesTable.get(), FOtherWayTable.get()})
    if (!TableRoute(Table).isEmpty() && SqlNameKey(TableRoute(Table)) == SqlNameKey(Name)) CloseTable(Table);
}

void TRouteModels::OpenQuery(QSqlQueryModel& Model, const QString& Statement, QSqlDatabase& Connection,
                             const QString& File) {
  Model.clear();
  Model.setQuery(Statement, Connection);
  if (Model.lastError().isValid()) {
    const QSqlError Error = Model.lastError();
    Model.clear();
    RaiseDatabaseError("Reading " + File, Error);
  }
  // Reading every row ends the statement, so it never holds a lock that
  // would block a later change of the schema.
  while (Model.canFetchMore()) Model.fetchMore();
}

// The tables go through CloseTable so that their route names go too.
void TRouteModels::CloseAll() {
  CloseTable(FRoutesTable.get());
  CloseTable(FOtherWayTable.get());
  FRoutesQuery->clear();
  FTownListQuery->clear();
}

}  // namespace varnak
