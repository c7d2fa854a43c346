#include "planner/ui/TimetableGrid.h"

#include <QKeyEvent>
#include <QSqlError>
#include <QSqlTableModel>

#include "planner/ui/MessageService.h"
#include "planner/ui/TimetableDelegate.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

// A row added but not stored yet ("*" marks it) in which no cell holds a
// value.
bool IsUntouchedNewRow(const QSqlTableModel& Table, int Row) {
  if (Row < 0 || Row >= Table.rowCount() ||
      Table.headerData(Row, Qt::Vertical).toString() != QLatin1String("*"))
    return false;
  for (int Column = 0; Column < Table.columnCount(); ++Column)
    if (!Table.data(Table.index(Row, Column), Qt::EditRole).isNull()) return false;
  return true;
}

QString DatabaseMessage(const QSqlTableModel& Table) {
  const QString Text = Table.lastError().text();
  return Text.isEmpty() ? QStringLiteral("The row could not be stored in table %1").arg(Table.tableName())
                        : Text;
}

}  // namespace

void StorePendingChange(QSqlTableModel& Table) {
  if (Table.isDirty() && !Table.submitAll()) throw quillet::Exception(DatabaseMessage(Table).toStdString());
}

TTimetableGrid::TTimetableGrid(QWidget* Parent) : QTableView(Parent) {
  setItemDelegate(new TTimetableDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TTimetableGrid::SetTable(QSqlTableModel* Table) {
  FTable = Table;
  if (Table) Table->setEditStrategy(QSqlTableModel::OnRowChange);
  setModel(Table);
}

void TTimetableGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);
  if (FTable && Previous.isValid() && (!Current.isValid() || Current.row() != Previous.row()))
    LeaveRow(Previous.row());
}

// The view would submit the table whenever an edit ends with Enter; the
// grid stores a row only when the user leaves it.
void TTimetableGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  QTableView::closeEditor(
      Editor, Hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : Hint);
}

void TTimetableGrid::keyPressEvent(QKeyEvent* Event) {
  if (!FTable || state() == QAbstractItemView::EditingState) return QTableView::keyPressEvent(Event);
  const bool OnLastRow = currentIndex().row() == FTable->rowCount() - 1;
  if (Event->key() == Qt::Key_Insert ||
      (Event->key() == Qt::Key_Down && (OnLastRow || FTable->rowCount() == 0)))
    return AppendRow();
  if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ControlModifier) return DeleteCurrentRow();
  QTableView::keyPressEvent(Event);
}

void TTimetableGrid::LeaveRow(int Row) {
  if (IsUntouchedNewRow(*FTable, Row)) {
    FTable->revertRow(Row);
    return;
  }
  if (FTable->isDirty() && !FTable->submitAll()) ShowErrorLater(this, DatabaseMessage(*FTable));
}

void TTimetableGrid::AppendRow() {
  const int Column = std::max(currentIndex().column(), 0);
  if (currentIndex().isValid()) LeaveRow(currentIndex().row());
  if (FTable->isDirty()) return;
  const int Row = FTable->rowCount();
  if (!FTable->insertRow(Row)) return ShowErrorLater(this, DatabaseMessage(*FTable));
  setCurrentIndex(FTable->index(Row, Column));
}

void TTimetableGrid::DeleteCurrentRow() {
  const int Row = currentIndex().row();
  if (Row < 0 || MessageDlg(QStringLiteral("Delete record?"), TMsgDlgType::mtConfirmation,
                            TMsgDlgButtons::mbYesNo) != TModalResult::mrYes)
    return;
  if (IsUntouchedNewRow(*FTable, Row)) {
    FTable->revertRow(Row);
    return;
  }
  if (FTable->isDirty() && !FTable->submitAll()) return ShowErrorLater(this, DatabaseMessage(*FTable));
  if (!FTable->removeRow(Row)) return ShowErrorLater(this, DatabaseMessage(*FTable));
  FTable->select();
  setCurrentIndex(FTable->index(std::min(Row, FTable->rowCount() - 1), 0));
}

}  // namespace varnak
