/*
 * Stands between a grid's cells and its model: stored times are turned into their shown form for
 * painting and for the editor, and typed text is turned into the stored value on the way back.
 * Each step picks its rule from the column's field name. A refused text leaves through the
 * callback given at construction, not as an exception into Qt's event handling.
 */
#include "planner/ui/TimetableDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <utility>

#include "planner/data/RouteTableModel.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/TimetableCells.h"
#include "platform/Exception.h"

namespace varnak {

QString CellFieldName(const QAbstractItemModel& Model, int Column) {
  // Both casts test the model's real type; a model of neither type falls back on its header
  // caption, which must then be the field name itself.
  if (auto* Route = dynamic_cast<const TRouteTableModel*>(&Model)) return Route->FieldName(Column);
  if (auto* Sql = qobject_cast<const QSqlQueryModel*>(&Model)) return Sql->record().fieldName(Column);
  return Model.headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ShowErrorLater(QObject* Context, const QString& Message) {
  // The lambda holds its own copy of Message, since the caller's string may be gone when the
  // queued call runs.
  QMetaObject::invokeMethod(
      Context, [Message] { MessageDlg(Message, TMsgDlgType::mtError, TMsgDlgButtons::mbOK); },
      Qt::QueuedConnection);
}

TTimetableDelegate::TTimetableDelegate(QObject* Parent, TRefused OnRefused)
    : QStyledItemDelegate(Parent), FOnRefused(std::move(OnRefused)) {}

bool TTimetableDelegate::eventFilter(QObject* Editor, QEvent* Event) {
  // Accepting the override makes Qt send Escape on as an ordinary key press, which the base filter
  // then handles as cancelling the edit.
  if (Event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    Event->accept();
    return true;
  }
  return QStyledItemDelegate::eventFilter(Editor, Event);
}

void TTimetableDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
  // The base call fills in the option's text, so the time has to replace it afterwards.
  QStyledItemDelegate::initStyleOption(Option, Index);
  const TCellKind Kind = CellKindOf(CellFieldName(*Index.model(), Index.column()));
  if (Kind == TCellKind::Time) Option->text = ShownCellText(Kind, Index.data(Qt::EditRole));
}

void TTimetableDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  auto* Line = qobject_cast<QLineEdit*>(Editor);
  const TCellKind Kind = CellKindOf(CellFieldName(*Index.model(), Index.column()));
  if (!Line || Kind != TCellKind::Time) return QStyledItemDelegate::setEditorData(Editor, Index);
  Line->setText(ShownCellText(Kind, Index.data(Qt::EditRole)));
}

void TTimetableDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                      const QModelIndex& Index) const {
  auto* Line = qobject_cast<QLineEdit*>(Editor);
  const TCellKind Kind = CellKindOf(CellFieldName(*Model, Index.column()));
  // Text columns have nothing to check, and an editor that is no line edit offers no text to read;
  // both keep Qt's own handling.
  if (!Line || Kind == TCellKind::Text) return QStyledItemDelegate::setModelData(Editor, Model, Index);
  try {
    // The conversion runs before setData is entered, so a refusal leaves the model untouched.
    Model->setData(Index, StoredCellValue(Kind, Line->text()), Qt::EditRole);
  } catch (const quillet::EConvertError& E) {
    FOnRefused(Index, Line->text(), QString::fromStdString(E.Message()));
  }
}

}  // namespace varnak
