#include "planner/ui/TimetableGrid.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlTableModel>
#include <algorithm>

#include "planner/data/DataErrors.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/TimetableCells.h"
#include "planner/ui/TimetableDelegate.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

// A row added but not stored yet: the table model marks it "*".
bool IsNewRow(const QSqlTableModel& Table, int Row) {
  return Row >= 0 && Row < Table.rowCount() &&
         Table.headerData(Row, Qt::Vertical).toString() == QLatin1String("*");
}

// A new row in which no cell holds a value.
bool IsUntouchedNewRow(const QSqlTableModel& Table, int Row) {
  if (!IsNewRow(Table, Row)) return false;
  for (int Column = 0; Column < Table.columnCount(); ++Column)
    if (!Table.data(Table.index(Row, Column), Qt::EditRole).isNull()) return false;
  return true;
}

bool IsRowDirty(const QSqlTableModel& Table, int Row) {
  for (int Column = 0; Column < Table.columnCount(); ++Column)
    if (Table.isDirty(Table.index(Row, Column))) return true;
  return false;
}

QString DatabaseMessage(const QSqlTableModel& Table) {
  const QString Text = Table.lastError().text();
  return Text.isEmpty() ? QStringLiteral("The row could not be stored in table %1").arg(Table.tableName())
                        : Text;
}

bool IsFocusKey(int Key) { return Key == Qt::Key_Tab || Key == Qt::Key_Backtab || Key == Qt::Key_Escape; }

// The times of row Row, town by town.
std::vector<TRunTime> RunTimes(const QSqlTableModel& Table, int Row) {
  std::vector<TRunTime> Times;
  for (int Column = 0; Column < Table.columnCount(); ++Column)
    if (CellKindOf(CellFieldName(Table, Column)) == TCellKind::Time)
      Times.push_back({Table.headerData(Column, Qt::Horizontal).toString(),
                       Table.data(Table.index(Row, Column), Qt::EditRole)});
  return Times;
}

// Raises EConvertError when the times of row Row do not follow the route.
void CheckRun(const QSqlTableModel& Table, int Row) { CheckRunTimes(RunTimes(Table, Row)); }

// Row Row as a person tells the run: "Run bus1: Alpha 07.00 to Charlie
// 08.45", the vehicle's name (or the row's number) and its first and last
// town with a time.
QString RunName(const QSqlTableModel& Table, int Row) {
  QString Vehicle;
  for (int Column = 0; Column < Table.columnCount(); ++Column)
    if (CellFieldName(Table, Column).compare(QLatin1String("VEHICLE"), Qt::CaseInsensitive) == 0)
      Vehicle = Table.data(Table.index(Row, Column), Qt::EditRole).toString().trimmed();
  QString Name = Vehicle.isEmpty() ? QStringLiteral("The run in row %1").arg(Row + 1) : "Run " + Vehicle;
  QStringList Stops;
  for (const TRunTime& Time : RunTimes(Table, Row)) {
    const QString Shown = ShownCellText(TCellKind::Time, Time.Stored);
    if (!Shown.trimmed().isEmpty()) Stops << Time.Town + ' ' + Shown;
  }
  if (Stops.isEmpty()) return Name;
  return Name + ": " + (Stops.size() == 1 ? Stops.front() : Stops.front() + " to " + Stops.back());
}

}  // namespace

bool HasPendingChange(const QSqlTableModel& Table) {
  for (int Row = 0; Row < Table.rowCount(); ++Row)
    if (IsRowDirty(Table, Row) && !IsUntouchedNewRow(Table, Row)) return true;
  return false;
}

void StorePendingChange(QSqlTableModel& Table) {
  for (int Row = Table.rowCount() - 1; Row >= 0; --Row)
    if (IsUntouchedNewRow(Table, Row)) Table.revertRow(Row);
  for (int Row = 0; Row < Table.rowCount(); ++Row)
    if (IsRowDirty(Table, Row)) CheckRun(Table, Row);
  if (Table.isDirty() && !Table.submitAll()) throw EDatabaseError(DatabaseMessage(Table).toStdString());
}

TTimetableGrid::TTimetableGrid(QWidget* Parent) : QTableView(Parent) {
  setItemDelegate(new TTimetableDelegate(
      this, [this](const QModelIndex& Cell, const QString& Text, const QString& Why) { CellRefused(Cell, Text, Why); }));
  setSelectionMode(QAbstractItemView::SingleSelection);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TTimetableGrid::SetTable(QSqlTableModel* Table) {
  for (const QMetaObject::Connection& Connection : FTableConnections) disconnect(Connection);
  FTableConnections.clear();
  FTable = Table;
  if (Table) {
    Table->setEditStrategy(QSqlTableModel::OnRowChange);
    // Made before the view's selection model exists, so that they run
    // before it moves the current cell off rows that go away.
    auto Hold = [this] { FMovingOnly = true; };
    auto Release = [this] { FMovingOnly = false; };
    FTableConnections = {connect(Table, &QAbstractItemModel::rowsAboutToBeRemoved, this, Hold),
                         connect(Table, &QAbstractItemModel::rowsRemoved, this, Release),
                         connect(Table, &QAbstractItemModel::modelAboutToBeReset, this, Hold),
                         connect(Table, &QAbstractItemModel::modelReset, this, Release)};
  }
  setModel(Table);
  // The view submits the whole table whenever the current row changes, even
  // while a row is being taken away (Escape in a new run), which then stores
  // the row under the table model's feet; the grid stores rows itself.
  if (Table)
    disconnect(selectionModel(), SIGNAL(currentRowChanged(QModelIndex,QModelIndex)), Table, SLOT(submit()));
}

// A newly opened table, even an empty one, gets columns as wide as their
// names and a clock time, with room to spare; the last column (the notes)
// stretches over the rest of the width.
void TTimetableGrid::reset() {
  QTableView::reset();
  resizeColumnsToContents();
  const int Spare = 2 * fontMetrics().averageCharWidth();
  const int TimeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"));
  for (int Column = 0; Column + 1 < horizontalHeader()->count(); ++Column)
    setColumnWidth(Column, std::max(columnWidth(Column), TimeWidth) + Spare);
}

void TTimetableGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTableView::currentChanged(Current, Previous);
  // A refused cell brings the cursor back to its row, which stays pending.
  if (FTable && !FMovingOnly && !FRefused && Previous.isValid() && (!Current.isValid() || Current.row() != Previous.row()))
    LeaveRow(Previous.row());
}

// The view would submit the whole table whenever an edit ends with Enter,
// and revert it all on Escape; the grid stores a row only when the user
// leaves it, and Escape gives up the current row's change alone. The editor
// goes first, so that reverting a new row (which removes it) finds no editor
// to commit.
void TTimetableGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  const bool Revert = Hint == QAbstractItemDelegate::RevertModelCache;
  const bool Submit = Hint == QAbstractItemDelegate::SubmitModelCache;
  // A refused cell keeps the cursor: no move to the next cell.
  const bool Keep = Revert || Submit || (FRefused && !FRefused->Told);
  QTableView::closeEditor(Editor, Keep ? QAbstractItemDelegate::NoHint : Hint);
  if (Revert && FTable && currentIndex().isValid()) FTable->revertRow(currentIndex().row());
}

void TTimetableGrid::commitData(QWidget* Editor) {
  // A cell refused a moment ago is reopened from the event loop; the editor
  // that goes meanwhile (its focus taken by the message) has nothing new.
  if (FRefused) return;
  QTableView::commitData(Editor);
}

void TTimetableGrid::CellRefused(const QModelIndex& Cell, const QString& Text, const QString& Why) {
  if (FRefused) return;
  FRefused = TRefusedCell{Cell, Text, Why};
  QMetaObject::invokeMethod(this, [this] { ReopenRefusedCell(); }, Qt::QueuedConnection);
}

void TTimetableGrid::ReopenRefusedCell() {
  if (!FRefused) return;
  const TRefusedCell Refused = *FRefused;
  if (!Refused.Told) MessageDlg(Refused.Why, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
  FRefused.reset();
  if (!Refused.Cell.isValid() || model() != Refused.Cell.model()) return;
  {
    const QScopedValueRollback Moving(FMovingOnly, true);
    setCurrentIndex(Refused.Cell);
  }
  setFocus();
  edit(Refused.Cell);
  if (QLineEdit* Editor = OpenEditor()) Editor->setText(Refused.Text);
}

QLineEdit* TTimetableGrid::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  for (QLineEdit* Line : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (!Line->isHidden()) return Line;
  return nullptr;
}

void TTimetableGrid::FinishTyping() {
  if (QLineEdit* Editor = OpenEditor()) {
    commitData(Editor);
    closeEditor(Editor, QAbstractItemDelegate::NoHint);
  }
  if (!FRefused) return;
  FRefused->Told = true;
  throw quillet::EConvertError(FRefused->Why.toStdString());
}

void TTimetableGrid::StoreTyped() {
  FinishTyping();
  if (FTable) StorePendingChange(*FTable);
}

void TTimetableGrid::ReturnToRow(int Row, const QString& Why) {
  QMetaObject::invokeMethod(
      this,
      [this, Row, Why] {
        MessageDlg(Why, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        if (!FTable || Row >= FTable->rowCount()) return;
        const QScopedValueRollback Moving(FMovingOnly, true);
        setCurrentIndex(FTable->index(Row, std::max(currentIndex().column(), 0)));
      },
      Qt::QueuedConnection);
}

void TTimetableGrid::keyPressEvent(QKeyEvent* Event) {
  if (!FTable || state() == QAbstractItemView::EditingState) return QTableView::keyPressEvent(Event);
  // An empty timetable offers its first run to whatever the user types.
  if (FTable->rowCount() == 0 && !FTable->tableName().isEmpty() && !IsFocusKey(Event->key())) {
    AddRun();
    if (Event->key() == Qt::Key_Down || Event->key() == Qt::Key_Insert) return;
  }
  const bool OnLastRow = currentIndex().row() == FTable->rowCount() - 1;
  if (Event->key() == Qt::Key_Insert ||
      (Event->key() == Qt::Key_Down && (OnLastRow || FTable->rowCount() == 0)))
    return AddRun();
  if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ControlModifier) return DeleteRun();
  QTableView::keyPressEvent(Event);
}

void TTimetableGrid::LeaveRow(int Row) {
  if (IsUntouchedNewRow(*FTable, Row)) {
    FTable->revertRow(Row);
    return;
  }
  if (!IsRowDirty(*FTable, Row)) return;
  try {
    CheckRun(*FTable, Row);
  } catch (const quillet::EConvertError& Refusal) {
    return ReturnToRow(Row, QString::fromStdString(Refusal.Message()));
  }
  if (!FTable->submitAll()) ReturnToRow(Row, DatabaseMessage(*FTable));
}

void TTimetableGrid::AddRun() {
  if (!FTable || FTable->tableName().isEmpty()) return;
  if (state() == QAbstractItemView::EditingState) setFocus();  // ends the cell's editing, keeping it
  if (FRefused) return;
  const int Column = std::max(currentIndex().column(), 0);
  if (currentIndex().isValid()) LeaveRow(currentIndex().row());
  if (FTable->isDirty()) return;
  const int Row = FTable->rowCount();
  if (!FTable->insertRow(Row)) return ShowErrorLater(this, DatabaseMessage(*FTable));
  // The row left is stored already.
  const QScopedValueRollback Moving(FMovingOnly, true);
  setCurrentIndex(FTable->index(Row, Column));
}

void TTimetableGrid::DeleteRun() {
  if (!FTable) return;
  const int Row = currentIndex().row();
  if (Row < 0 || MessageDlg(QStringLiteral("Delete record?\n\n") + RunName(*FTable, Row),
                            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo,
                            TMsgDlgBtn::mbNo) != TModalResult::mrYes)
    return;
  // A row not stored yet goes with its change; a stored one loses its change
  // first, then the row.
  const bool NotStored = IsNewRow(*FTable, Row);
  FTable->revertRow(Row);
  if (NotStored) return;
  if (!FTable->removeRow(Row)) return ShowErrorLater(this, DatabaseMessage(*FTable));
  FTable->select();
  setCurrentIndex(FTable->index(std::min(Row, FTable->rowCount() - 1), 0));
}

void TTimetableGrid::contextMenuEvent(QContextMenuEvent* Event) {
  if (!FTable || FTable->tableName().isEmpty()) return;
  const QModelIndex Under = indexAt(viewport()->mapFromGlobal(Event->globalPos()));
  if (Under.isValid()) setCurrentIndex(Under);
  QMenu Menu(this);
  // The focus comes back to the grid, where the new run is typed.
  Menu.addAction(QStringLiteral("Add Run"), this, [this] {
    setFocus();
    AddRun();
  });
  QAction* Delete = Menu.addAction(QStringLiteral("Delete Run"), this, [this] {
    setFocus();
    DeleteRun();
  });
  Delete->setEnabled(currentIndex().isValid());
  Menu.exec(Event->globalPos());
}

TRunButtons::TRunButtons(TTimetableGrid* Grid, QWidget* Parent) : QWidget(Parent) {
  AddRunButton = new QPushButton(QStringLiteral("Add Run"), this);
  DeleteRunButton = new QPushButton(QStringLiteral("Delete Run"), this);
  auto* Strip = new QHBoxLayout(this);
  Strip->setContentsMargins(0, 0, 0, 0);
  Strip->addWidget(AddRunButton);
  Strip->addWidget(DeleteRunButton);
  Strip->addStretch();
  // The buttons leave the focus in the grid, where the new run is typed.
  for (QPushButton* Button : {AddRunButton, DeleteRunButton}) Button->setFocusPolicy(Qt::NoFocus);
  connect(AddRunButton, &QPushButton::clicked, Grid, [Grid] {
    Grid->setFocus();
    Grid->AddRun();
  });
  connect(DeleteRunButton, &QPushButton::clicked, Grid, [Grid] {
    Grid->setFocus();
    Grid->DeleteRun();
  });
}

}  // namespace varnak
