#pragma once
// The schema's operations on a timetable database (laid out as Schema.h
// says): making routestowns, and making, dropping and reshaping the table of
// a route together with its rows in routestowns. Each operation is one
// transaction: on failure nothing changes. Every name that reaches SQL is
// quoted by QuoteIdentifier and every value is bound.
//
// Ownership: the tables own nothing; the hooks' owner (the data module) and
// the questions object must outlive them. One thread.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "planner/data/Questions.h"

namespace varnak {

// What the tables use of their owner.
struct TRouteTableHooks {
  // The connection open for writing. May raise EDatabaseError.
  std::function<QSqlDatabase&()> Database;
  // The database file, for messages.
  std::function<QString()> DatabaseFile;
  // Closes the models showing the table of the route named (any case).
  std::function<void(const QString&)> CloseTablesShowing;
  // Closes every model reading the database.
  std::function<void()> CloseModels;
  // Called after every change to the schema.
  std::function<void()> Changed;
};

class TRouteTables {
public:
  TRouteTables(TRouteTableHooks Hooks, TQuestions& Questions);

  // Creates routestowns. When it exists, asks "Database Exists. Do you want
  // to drop it?", followed by DatabaseDir and how many routes it holds: Yes
  // drops it with the tables of the routes it lists (so none is left behind;
  // other tables stay) and creates it empty, No changes nothing (False).
  // Raises EDatabaseError when the engine refuses.
  bool CreateDatabase(const QString& DatabaseDir);
  // As TRoutesDataModule::CreateTable.
  bool CreateTable(const QString& Name, const QStringList& Towns);
  // As TRoutesDataModule::DropTable.
  void DropTable(const QString& Name);
  // As TRoutesDataModule::ReshapeTable.
  void ReshapeTable(const QString& From, const QString& To, const QStringList& Towns);

private:
  QSqlDatabase& Database();
  // The exact name of the schema object that SQLite would take for Name, or
  // an empty text when there is none; Kind receives its type.
  QString FindSchemaObject(const QString& Name, QString* Kind = nullptr);
  // The routes that routestowns lists (RoutesQueryText).
  QStringList ListedRoutes();
  // Raises EDatabaseError, saying that route Name keeps its table and its
  // towns, when the table lacks the column of a town of Towns.
  void CheckKeptTable(const QString& Name, const QStringList& Towns);
  void ReplaceRouteRows(const QString& Name, const QStringList& Towns);
  void DeleteRouteRows(const QString& Name);

  TRouteTableHooks FHooks;
  TQuestions& FQuestions;
};

}  // namespace varnak
