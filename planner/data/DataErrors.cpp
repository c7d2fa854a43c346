/*
 * Throws EDatabaseError, adding for a QSqlError the database's own text, or Qt's general text when
 * that is empty.
 */
#include "planner/data/DataErrors.h"

namespace varnak {

void RaiseDatabaseError(const QString& What, const QSqlError& Error) {
  QString Detail = Error.databaseText();
  if (Detail.isEmpty()) Detail = Error.text();
  throw EDatabaseError((What + ": " + Detail).toStdString());
}

void RaiseDatabaseError(const QString& Message) { throw EDatabaseError(Message.toStdString()); }

}  // namespace varnak
