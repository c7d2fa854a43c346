#pragma once
// Cell editing of a timetable grid: what the user types into a cell is
// checked by the column's rule (TimetableCells.h) before it reaches the
// model. A refused text stores nothing; the cell keeps its old value and an
// error message says why, once the editing has finished (a message box
// opened while the editor still has the focus would end the editing a second
// time).
//
// Ownership: a child of the view it edits for.

#include <QStyledItemDelegate>

namespace varnak {

class TTimetableDelegate : public QStyledItemDelegate {
public:
  explicit TTimetableDelegate(QObject* Parent);

  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  // The cell's editor starts with the text the cell shows.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  // A cell shows its value as ShownCellText gives it.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

protected:

  // Escape in a cell cancels the cell's edit; it is no shortcut of the window
  // (such as a Cancel button) while an editor is open.
  bool eventFilter(QObject* Editor, QEvent* Event) override;
};

// Shows Message as an error once control is back in the event loop, unless
// Context is gone by then.
void ShowErrorLater(QObject* Context, const QString& Message);

}  // namespace varnak
