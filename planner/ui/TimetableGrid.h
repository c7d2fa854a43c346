#pragma once
// The grid that shows and edits one route timetable table.
//
// It behaves as a data grid over a table: the user edits cells, adds runs
// (Insert, or Down on the last row; in an empty table any key) and deletes
// the current run (Ctrl+Delete, after "Delete record?" followed by the run:
// "Run bus1: Alpha 07.00 to Charlie 08.45"); the buttons "Add
// Run" and "Delete Run" (TRunButtons) and the grid's context menu do the
// same; the edits of a row
// are stored when the user moves to another row. Until then they are the table's pending
// change (QSqlTableModel::isDirty): Escape in a cell or closing the table
// discards it, and StorePendingChange stores it. A row added and left
// without any value typed is dropped again instead of being stored as an
// empty run. Cells take what TimetableCells.h allows, and a run is stored
// only when its times follow the route (CheckRunTimes). A refused cell keeps
// its text and the cursor: the error message (MessageDlg, from the event
// loop, never inside the editing) is followed by the cell open again with
// the text typed, until it is valid or given up with Escape; meanwhile its
// row is neither stored nor left. A refused run, or a row that cannot be
// stored, is reported in the same way and the cursor goes back to it, its
// change still pending.
//
// Ownership: the grid owns its cell delegate; it never owns the table it
// shows. A table may go before the grid; the grid then shows nothing.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSqlTableModel>
#include <QTableView>
#include <optional>

class QLineEdit;
class QPushButton;

namespace varnak {

class TTimetableGrid : public QTableView {
public:
  explicit TTimetableGrid(QWidget* Parent);

  // Shows Table (nothing for nullptr). The table's edits are from now on
  // stored row by row as described above.
  void SetTable(QSqlTableModel* Table);
  QSqlTableModel* Table() const { return FTable; }

  void reset() override;

  // A new run after the last one, as Insert adds it; the row left is stored
  // first (nothing is added when that fails). Nothing without a table.
  void AddRun();
  // Deletes the current run after "Delete record?" (naming the run), as
  // Ctrl+Delete does.
  void DeleteRun();

  // Ends the typing of a cell, if one is being typed, as Enter does, so
  // that its text is part of the table's pending change. Raises
  // EConvertError with the reason when the cell's text is refused; the
  // cell is then open again with its text.
  void FinishTyping();
  // FinishTyping, then StorePendingChange of the table (nothing without a
  // table); raises as both.
  void StoreTyped();

protected:
  // "Add Run" and "Delete Run", the latter only on a run.
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  void keyPressEvent(QKeyEvent* Event) override;

  void commitData(QWidget* Editor) override;

private:
  struct TRefusedCell {
    QPersistentModelIndex Cell;
    QString Text, Why;
    bool Told = false;
  };

  void LeaveRow(int Row);
  void CellRefused(const QModelIndex& Cell, const QString& Text, const QString& Why);
  // Back in the event loop: tells why the cell was refused (unless a raise
  // has told it) and opens it again with the text typed.
  void ReopenRefusedCell();
  // Back in the event loop: tells Why and puts the cursor back on Row.
  void ReturnToRow(int Row, const QString& Why);
  QLineEdit* OpenEditor() const;

  // Empties itself when the table goes first (the editor outlives the data
  // module at program end).
  QPointer<QSqlTableModel> FTable;
  // Set while the current cell moves without the user leaving a row: the
  // grid adds a row, or rows of the table go away (their change with them).
  bool FMovingOnly = false;
  QList<QMetaObject::Connection> FTableConnections;
  std::optional<TRefusedCell> FRefused;
};

// The strip of buttons "Add Run" and "Delete Run" beside a grid, which do
// what the grid's keys and context menu do (nothing while the grid shows no
// table, or, for Delete Run, has no current run).
class TRunButtons : public QWidget {
public:
  // Grid must outlive the strip (both are children of one window).
  TRunButtons(TTimetableGrid* Grid, QWidget* Parent);

  QPushButton* AddRunButton;
  QPushButton* DeleteRunButton;
};

// True when Table holds a change not stored yet; a row added and left empty
// is none.
bool HasPendingChange(const QSqlTableModel& Table);

// Stores the pending change of Table, if there is one; a row added and left
// empty is dropped, not stored. Raises EConvertError (CheckRunTimes) for a
// run whose times do not follow the route and EDatabaseError with the
// database's message when it cannot store; nothing is stored then.
void StorePendingChange(QSqlTableModel& Table);

}  // namespace varnak
