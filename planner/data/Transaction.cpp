/*
 * Ties a database transaction to a C++ scope: the constructor begins it, and the destructor undoes
 * it unless Commit has set FDone.
 */
#include "planner/data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include "planner/data/DataErrors.h"

namespace varnak {

TTransaction::TTransaction(QSqlDatabase& Database, const QString& What) : FDatabase(Database), FWhat(What) {
  if (!FDatabase.transaction()) RaiseDatabaseError(FWhat, FDatabase.lastError());
}

TTransaction::~TTransaction() {
  if (!FDone) FDatabase.rollback();
}

void TTransaction::Commit() {
  if (!FDatabase.commit()) RaiseDatabaseError(FWhat, FDatabase.lastError());
  // Set only once the engine has accepted the commit: a refusal raises above and leaves the
  // rollback to the destructor.
  FDone = true;
}

void ExecStatement(QSqlDatabase& Database, const QString& What, const QString& Statement,
                   const QVariantList& Values) {
  QSqlQuery Query(Database);
  if (!Query.prepare(Statement)) RaiseDatabaseError(What, Query.lastError());
  for (const QVariant& Value : Values) Query.addBindValue(Value);
  if (!Query.exec()) RaiseDatabaseError(What, Query.lastError());
}

}  // namespace varnak
