#pragma once
// The Qt models through which the windows show a timetable database: the
// timetable of the route being entered or edited and of its opposite
// direction (TRouteTableModel: rows addressed by their row id, every name
// quoted, rows stored when the current row changes), and the lists of
// routes and of towns.
//
// Ownership: the models belong to this object; the connection they read
// through is the data module's and outlives them.

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QString>
#include <functional>
#include <memory>

namespace varnak {

class TRouteModels {
public:
  // Models on Connection. Changed is called just before rows of either
  // route table are stored; it must not raise.
  TRouteModels(QSqlDatabase& Connection, std::function<void()> Changed);
  TRouteModels(const TRouteModels&) = delete;
  TRouteModels& operator=(const TRouteModels&) = delete;

  QSqlTableModel* RoutesTable() noexcept { return FRoutesTable.get(); }
  QSqlTableModel* OtherWayTable() noexcept { return FOtherWayTable.get(); }
  QSqlQueryModel* RoutesQuery() noexcept { return FRoutesQuery.get(); }
  QSqlQueryModel* TownListQuery() noexcept { return FTownListQuery.get(); }

  // Points Table at route Route's timetable and reads it. Raises
  // EDatabaseError naming the route when its name cannot be quoted, it has
  // no table or the table cannot be read; Table is closed then.
  // REQUIRES: the connection is open.
  static void OpenTable(QSqlTableModel* Table, const QString& Route);
  // Empties Table; its pending change is discarded.
  static void CloseTable(QSqlTableModel* Table);
  // The route Table was opened with; empty when it is closed.
  static QString TableRoute(const QSqlTableModel* Table);
  // Closes the route tables that show route Name (names compared as SQLite
  // compares them).
  void CloseTablesShowing(const QString& Name);
  // Runs Statement anew on Connection into Model and reads every row, so
  // that no statement stays open to block a change of the schema. Raises
  // EDatabaseError "Reading FILE" when it fails; Model is empty then.
  static void OpenQuery(QSqlQueryModel& Model, const QString& Statement, QSqlDatabase& Connection,
                        const QString& File);
  // Empties every model.
  void CloseAll();

private:
  std::unique_ptr<QSqlTableModel> FRoutesTable;
  std::unique_ptr<QSqlTableModel> FOtherWayTable;
  std::unique_ptr<QSqlQueryModel> FRoutesQuery;
  std::unique_ptr<QSqlQueryModel> FTownListQuery;
};

}  // namespace varnak
