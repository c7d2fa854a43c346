/*
 * Replaces the statements of Qt's table model with its own, so that a row is found by its row id.
 * setTable reads the column names and picks a free name for the row id; selectStatement reads the
 * row id after the columns, RowKey takes it from a row, and update and delete use it in their
 * conditions. An empty FTable means that no table is usable: setTable fills it only after its
 * checks, and until then selectStatement gives no statement, so select() fails.
 */
#include "planner/data/RouteTableModel.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "planner/data/SqlName.h"
#include "planner/query/TownName.h"

namespace varnak {

namespace {

// The names SQLite gives the row id, of which a column may take any.
const QStringList KeyNames = {"rowid", "_rowid_", "oid"};
// As Qt's own table model says it: a row without a value set is not stored
// (the grids leave a new row that way until something is typed).
const QString NoFields = "No Fields to update";
const QString NoRowId = "The row has no row id yet";

}  // namespace

TRouteTableModel::TRouteTableModel(QObject* Parent, const QSqlDatabase& Database)
    : QSqlTableModel(Parent, Database) {}

void TRouteTableModel::clear() {
  QSqlTableModel::clear();
  FTable.clear();
  FNames.clear();
  FColumns.clear();
  FKeyName.clear();
}

void TRouteTableModel::setTable(const QString& TableName) {
  clear();
  const QString Quoted = QuoteIdentifier(TableName);
  // Qt reads the columns under its own reading of the name; the model's own
  // statements below are what count.
  QSqlTableModel::setTable(Quoted);
  QSqlQuery Columns(database());
  // The table's name is a bound value here, so it goes in unquoted. An unknown table gives no rows
  // rather than an error.
  Columns.prepare("SELECT name FROM pragma_table_info(?)");
  Columns.addBindValue(TableName);
  if (!Columns.exec()) return setLastError(Columns.lastError());
  QStringList Names, Keys;
  while (Columns.next()) {
    Names << Columns.value(0).toString();
    Keys << SqlNameKey(Names.back());
  }
  if (Names.isEmpty())
    return setLastError(QSqlError("There is no table called " + TableName, QString(), QSqlError::StatementError));
  // A column named like the row id hides the row id under that name; with a column rowid, the key
  // is read as _rowid_.
  for (const QString& Key : KeyNames)
    if (!Keys.contains(Key)) {
      FKeyName = Key;
      break;
    }
  if (FKeyName.isEmpty())
    return setLastError(QSqlError("The table " + TableName + " has columns called rowid, _rowid_ and oid, "
                                  "so its rows cannot be told apart",
                                  QString(), QSqlError::StatementError));
  // Set after Qt's setTable, which clears the model and would empty these again.
  FTable = Quoted;
  FNames = Names;
  for (const QString& Name : Names) FColumns << QuoteIdentifier(Name);
  QSqlIndex Key;
  Key.append(QSqlField(FKeyName, QMetaType(QMetaType::LongLong)));
  setPrimaryKey(Key);
  // Drops any error left by Qt's own look-up of the columns.
  setLastError(QSqlError());
}

int TRouteTableModel::columnCount(const QModelIndex& Parent) const {
  if (FTable.isEmpty() || Parent.isValid()) return QSqlTableModel::columnCount(Parent);
  // The rows read have the row id as an extra field: 5 columns give 6 fields, and the count stays
  // 5.
  return std::min(QSqlTableModel::columnCount(Parent), static_cast<int>(FColumns.size()));
}

QString TRouteTableModel::FieldName(int Column) const { return FNames.value(Column); }

QVariant TRouteTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation == Qt::Horizontal && (Role == Qt::DisplayRole || Role == Qt::EditRole) && Section >= 0 &&
      Section < FNames.size())
    return Role == Qt::EditRole ? FNames[Section] : QString::fromStdString(ShownTownName(FNames[Section].toStdString()));
  return QSqlTableModel::headerData(Section, Orientation, Role);
}

QString TRouteTableModel::selectStatement() const {
  if (FTable.isEmpty()) return QString();
  // The row id comes last so that a column's index in FColumns is also its index in the record, as
  // the update and insert loops need.
  QString Statement = "SELECT " + FColumns.join(", ") + ", " + FKeyName + " FROM " + FTable;
  // Set only while selectRow reads one row: Qt's condition on the key alone,
  // whose name is one of KeyNames and whose value is a number.
  if (!filter().isEmpty()) Statement += " WHERE " + filter();
  return Statement;
}

QVariant TRouteTableModel::RowKey(int Row) const {
  const QSqlRecord Key = primaryValues(Row);
  return Key.isEmpty() ? QVariant() : Key.value(0);
}

bool TRouteTableModel::selectRow(int Row) {
  if (RowKey(Row).isNull()) return select();
  return QSqlTableModel::selectRow(Row);
}

bool TRouteTableModel::Refuse(const QString& Message) {
  setLastError(QSqlError(Message, QString(), QSqlError::StatementError));
  return false;
}

bool TRouteTableModel::Run(const QString& Statement, const QVariantList& Values) {
  QSqlQuery Query(database());
  bool Done = Query.prepare(Statement);
  for (const QVariant& Value : Values) Query.addBindValue(Value);
  Done = Done && Query.exec();
  if (!Done) setLastError(Query.lastError());
  return Done;
}

bool TRouteTableModel::updateRowInTable(int Row, const QSqlRecord& Values) {
  QStringList Assignments;
  QVariantList Bound;
  // Only fields marked as generated are written. Changes to DAYS and one town give two assignments
  // and three bound values, the row id last for the WHERE.
  for (int Column = 0; Column < FColumns.size(); ++Column)
    if (Values.isGenerated(Column)) {
      Assignments << FColumns[Column] + " = ?";
      Bound << Values.value(Column);
    }
  const QVariant Key = RowKey(Row);
  // Both refusals come before the signal, so no write is announced that will not be tried.
  if (Assignments.isEmpty()) return Refuse(NoFields);
  if (Key.isNull()) return Refuse(NoRowId);
  Bound << Key;
  QSqlRecord Announced = Values;
  emit beforeUpdate(Row, Announced);
  return Run("UPDATE " + FTable + " SET " + Assignments.join(", ") + " WHERE " + FKeyName + " = ?", Bound);
}

bool TRouteTableModel::insertRowIntoTable(const QSqlRecord& Values) {
  QStringList Names, Marks;
  QVariantList Bound;
  for (int Column = 0; Column < FColumns.size(); ++Column)
    if (Values.isGenerated(Column)) {
      Names << FColumns[Column];
      Marks << "?";
      Bound << Values.value(Column);
    }
  // An INSERT with an empty column list is not valid SQL. Columns left out of the list get their
  // default, and SQLite assigns the row id.
  if (Names.isEmpty()) return Refuse(NoFields);
  QSqlRecord Announced = Values;
  emit beforeInsert(Announced);
  return Run("INSERT INTO " + FTable + " (" + Names.join(", ") + ") VALUES (" + Marks.join(", ") + ")", Bound);
}

bool TRouteTableModel::deleteRowFromTable(int Row) {
  const QVariant Key = RowKey(Row);
  // Checked before the signal: compared with a null row id, the condition would match no row.
  if (Key.isNull()) return Refuse(NoRowId);
  emit beforeDelete(Row);
  return Run("DELETE FROM " + FTable + " WHERE " + FKeyName + " = ?", {Key});
}

}  // namespace varnak
