/*
 * Maps town names to column names and back, and builds the CREATE TABLE text of a route, which it
 * does only after checking that the towns give distinct columns.
 */
#include "planner/data/Schema.h"

#include <QHash>

#include "planner/data/DataErrors.h"
#include "planner/data/SqlName.h"
#include "planner/query/TownName.h"

namespace varnak {

QString ColumnName(const QString& Town) { return QString(Town).replace(' ', '_'); }
QString TownCaption(const QString& Column) {
  return QString::fromStdString(ShownTownName(Column.toStdString()));
}

void CheckRouteColumns(const QStringList& Towns) {
  QHash<QString, QString> Taken;  // name key -> what took it
  // Seeding the map with the fixed columns lets one test catch both a town called "Notes" and two
  // towns that clash.
  for (const QString& Fixed : {QStringLiteral("VEHICLE"), QStringLiteral("DAYS"), QStringLiteral("NOTES")})
    Taken.insert(SqlNameKey(Fixed), Fixed);
  for (const QString& Town : Towns) {
    if (Town.isEmpty()) RaiseDatabaseError("A town of the route has an empty name");
    // The key is taken from the column name, so "Old Mill" and "old_mill" clash.
    const QString Key = SqlNameKey(ColumnName(Town));
    const auto Clash = Taken.constFind(Key);
    if (Clash != Taken.constEnd())
      RaiseDatabaseError("The town '" + Town + "' gives the column '" + ColumnName(Town) +
                         "', which the route's table already has (from '" + *Clash + "')");
    Taken.insert(Key, Town);
  }
}

QString RouteTableStatement(const QString& Name, const QStringList& Towns) {
  CheckRouteColumns(Towns);
  QString Statement = "CREATE TABLE " + QuoteIdentifier(Name) + " (VEHICLE VARCHAR(20)";
  for (const QString& Town : Towns) Statement += ", " + QuoteIdentifier(ColumnName(Town)) + " TIME";
  return Statement + ", DAYS VARCHAR(7), NOTES VARCHAR(50))";
}

}  // namespace varnak
