#pragma once
// Cell editing of a timetable grid: what the user types into a cell is
// checked by the column's rule (TimetableCells.h) before it reaches the
// model. A refused text stores nothing; the cell keeps its old value and
// OnRefused is told the cell, the text and why it was refused (the grid
// keeps the text in the cell; a message box opened while the editor still
// has the focus would end the editing a second time).
//
// Ownership: a child of the view it edits for.

#include <QStyledItemDelegate>
#include <functional>

namespace varnak {

class TTimetableDelegate : public QStyledItemDelegate {
public:
  using TRefused = std::function<void(const QModelIndex& Cell, const QString& Text, const QString& Why)>;

  // OnRefused must not raise.
  TTimetableDelegate(QObject* Parent, TRefused OnRefused);

  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  // The cell's editor starts with the text the cell shows.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  // A cell shows its value as ShownCellText gives it.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

protected:
  // Escape in a cell cancels the cell's edit; it is no shortcut of the window
  // (such as a Cancel button) while an editor is open.
  bool eventFilter(QObject* Editor, QEvent* Event) override;

private:
  TRefused FOnRefused;
};

// The name of Model's column Column as its table has it; a caption set on
// the header does not change it.
QString CellFieldName(const QAbstractItemModel& Model, int Column);

// Shows Message as an error once control is back in the event loop, unless
// Context is gone by then.
void ShowErrorLater(QObject* Context, const QString& Message);

}  // namespace varnak
