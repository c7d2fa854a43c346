#pragma once
// The table model behind the timetable grids: one route's timetable table,
// edited row by row.
//
// Route tables have no key, and two runs may hold the same values, so every
// row is addressed by its row id: the model reads the table's rowid as one
// more field, the last of each record, which is its primary key
// (primaryKey()); it is no column of the model, so no view shows it. Every statement is the model's own, every table and
// column name in it quoted by QuoteIdentifier and every value bound, so any
// name that the table has works, whatever characters it holds; Qt's own
// statements, which pass names that look quoted through unchanged, are never
// run.
//
// Qt's records drop every double quote from a column's name; FieldName and
// the horizontal header's edit role give the table's own names, its display
// role the names as people read them (a town's underscores shown as blanks,
// ShownTownName).
//
// Like QSqlTableModel's own statements, the model's announce each write
// (beforeInsert, beforeUpdate, beforeDelete) just before it runs; the
// announced record is a copy, so a change made to it is not stored.
//
// A row the model adds gets its row id when it is stored, after which the
// model reads the table anew (a reset of the model). A table that has
// columns called rowid, _rowid_ and oid has no name left for its row ids and
// is refused.

#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QStringList>

namespace varnak {

class TRouteTableModel : public QSqlTableModel {
public:
  // Database must outlive the model.
  TRouteTableModel(QObject* Parent, const QSqlDatabase& Database);

  // Points the model at the table called TableName (unquoted; any name) and
  // reads its columns; select() reads its rows. When the table is missing or
  // has no name left for its row ids, the model has no columns and
  // lastError() says why.
  void setTable(const QString& TableName) override;
  // Reads the row Row anew by its row id; a row just added and stored has
  // none yet, so the whole table is read anew then.
  bool selectRow(int Row) override;
  // Empties the model and forgets the table.
  void clear() override;
  // The table's columns; the row id is not one of them.
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  // The name of column Column as the table has it; empty outside the
  // columns.
  QString FieldName(int Column) const;
  // Horizontal: FieldName (edit role) or FieldName as people read it
  // (display role); otherwise as QSqlTableModel.
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

protected:
  QString selectStatement() const override;
  bool updateRowInTable(int Row, const QSqlRecord& Values) override;
  bool insertRowIntoTable(const QSqlRecord& Values) override;
  bool deleteRowFromTable(int Row) override;

private:
  // Sets lastError to Message; false.
  bool Refuse(const QString& Message);
  // Runs Statement with Values bound in order; on failure sets lastError.
  bool Run(const QString& Statement, const QVariantList& Values);
  // The row id of row Row as the table stored it; invalid for a row added
  // and not read back yet.
  QVariant RowKey(int Row) const;

  // The table's name, quoted; its columns, in table order, as named and
  // quoted; the name under which its row ids are read.
  QString FTable;
  QStringList FNames;
  QStringList FColumns;
  QString FKeyName;
};

}  // namespace varnak
