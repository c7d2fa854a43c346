#include "planner/ui/TownComboBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <algorithm>
#include <string>
#include <vector>

#include "planner/data/Schema.h"
#include "quillet/ObjCmp.h"

namespace varnak {
namespace {

constexpr int ColumnRole = Qt::UserRole;

struct TTown {
  QString Caption;
  QString Column;
  std::string SortKey;  // the caption in UTF-8, as the collator reads it
};

// The towns of Columns in the locale's order of their captions.
std::vector<TTown> SortedTowns(const QStringList& Columns) {
  std::vector<TTown> Towns;
  Towns.reserve(static_cast<std::size_t>(Columns.size()));
  for (const QString& Column : Columns) {
    const QString Caption = TownCaption(Column);
    Towns.push_back({Caption, Column, Caption.toStdString()});
  }
  std::stable_sort(Towns.begin(), Towns.end(), [](const TTown& A, const TTown& B) {
    return quillet::CompareString(A.SortKey, B.SortKey) == quillet::cmpLess;
  });
  return Towns;
}

}  // namespace

TTownComboBox::TTownComboBox(QWidget* Parent) : QComboBox(Parent), FTowns(new QStandardItemModel(this)) {
  setModel(FTowns);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Measuring every entry would cost a long list its first showing.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* List = qobject_cast<QListView*>(view())) List->setUniformItemSizes(true);
  completer()->setFilterMode(Qt::MatchContains);
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  completer()->setCompletionMode(QCompleter::PopupCompletion);
  if (auto* Popup = qobject_cast<QListView*>(completer()->popup())) Popup->setUniformItemSizes(true);
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { ChooseTypedTown(); });
}

void TTownComboBox::SetTowns(const QStringList& Columns) {
  QList<QStandardItem*> Items;
  for (const TTown& Town : SortedTowns(Columns)) {
    auto* Item = new QStandardItem(Town.Caption);
    Item->setData(Town.Column, ColumnRole);
    Items.append(Item);
  }
  // The whole list in one step: an entry added at a time would let the list
  // and its completer update once per town.
  FTowns->clear();
  if (!Items.isEmpty()) FTowns->appendColumn(Items);
  setCurrentIndex(-1);
  clearEditText();
}

QString TTownComboBox::SelectedTown() const {
  const int Index = currentIndex();
  if (Index < 0 || currentText() != itemText(Index)) return QString();
  return itemData(Index, ColumnRole).toString();
}

void TTownComboBox::SelectTown(const QString& Column) {
  const int Index = Column.isEmpty() ? -1 : findData(Column, ColumnRole, Qt::MatchExactly);
  setCurrentIndex(Index);
  if (Index < 0) clearEditText();
}

void TTownComboBox::ChooseTypedTown() {
  const QString Typed = currentText();
  if (Typed.isEmpty() || (currentIndex() >= 0 && Typed == itemText(currentIndex()))) return;
  const int Index = findText(Typed, Qt::MatchFixedString);
  setCurrentIndex(Index);
  if (Index < 0) clearEditText();
  else setEditText(itemText(Index));
}

}  // namespace varnak
