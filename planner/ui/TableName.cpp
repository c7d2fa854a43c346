/*
 * Strips a single trailing ".db", so "A.db.db" becomes "A.db".
 */
#include "planner/ui/TableName.h"

namespace varnak {

QString DesktopTableName(const QString& Name) {
  static const QLatin1String Extension(".db");
  return Name.endsWith(Extension, Qt::CaseInsensitive) ? Name.chopped(Extension.size()) : Name;
}

}  // namespace varnak
