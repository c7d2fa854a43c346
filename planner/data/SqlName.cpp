/*
 * Quotes names for use in SQL text and folds them to the key by which SQLite tells them apart.
 */
#include "planner/data/SqlName.h"

#include "planner/data/DataErrors.h"

namespace varnak {

QString QuoteIdentifier(const QString& Name) {
  if (Name.isEmpty()) RaiseDatabaseError("An empty name cannot be used as a table or column name");
  if (Name.contains(QChar(0)))
    RaiseDatabaseError("The name '" + QString(Name).replace(QChar(0), "\\0") +
                       "' holds a NUL character and cannot be used as a table or column name");
  QString Quoted = Name;
  // Doubling comes before wrapping, or the outer quotes would be doubled too: a"b becomes "a""b".
  Quoted.replace('"', "\"\"");
  return '"' + Quoted + '"';
}

}  // namespace varnak

namespace varnak {

QString SqlNameKey(const QString& Name) {
  QString Key = Name;
  // Only A to Z: a full Unicode lower-casing would merge names that SQLite keeps apart.
  for (QChar& C : Key)
    if (C >= 'A' && C <= 'Z') C = QChar(C.unicode() + ('a' - 'A'));
  return Key;
}

}  // namespace varnak
