#include "planner/ui/TownComboBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "planner/data/Schema.h"
#include "planner/query/TownMatch.h"
#include "quillet/ObjCmp.h"

namespace varnak {

// The rows of the towns offered in the field's popup, in the order given.
class TOfferedTowns : public QSortFilterProxyModel {
public:
  explicit TOfferedTowns(QObject* Parent) : QSortFilterProxyModel(Parent) { sort(0); }

  // Offers the rows Rows of the source, in that order.
  void Offer(const std::vector<std::size_t>& Rows) {
    FRank.assign(static_cast<std::size_t>(sourceModel()->rowCount()), NotOffered);
    for (std::size_t Index = 0; Index < Rows.size(); ++Index) FRank[Rows[Index]] = Index;
    invalidate();
  }

protected:
  bool filterAcceptsRow(int Row, const QModelIndex&) const override {
    return static_cast<std::size_t>(Row) < FRank.size() && FRank[static_cast<std::size_t>(Row)] != NotOffered;
  }
  bool lessThan(const QModelIndex& Left, const QModelIndex& Right) const override {
    return FRank[static_cast<std::size_t>(Left.row())] < FRank[static_cast<std::size_t>(Right.row())];
  }

private:
  static constexpr std::size_t NotOffered = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> FRank;  // by source row: its place among the offered
};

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

TTownComboBox::TTownComboBox(QWidget* Parent)
    : QComboBox(Parent),
      FTowns(new QStandardItemModel(this)),
      FOffered(new TOfferedTowns(this)),
      FMatcher(std::make_unique<TTownMatcher>(std::vector<std::string>())) {
  setModel(FTowns);
  FOffered->setSourceModel(FTowns);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Measuring every entry would cost a long list its first showing.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  if (auto* List = qobject_cast<QListView*>(view())) List->setUniformItemSizes(true);
  // The popup shows what OfferTowns offers, as it stands.
  completer()->setModel(FOffered);
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  if (auto* Popup = qobject_cast<QListView*>(completer()->popup())) Popup->setUniformItemSizes(true);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& Typed) { OfferTowns(Typed); });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { ChooseTypedTown(); });
}

TTownComboBox::~TTownComboBox() = default;

void TTownComboBox::SetTowns(const QStringList& Columns) {
  QList<QStandardItem*> Items;
  std::vector<std::string> Stored;
  for (const TTown& Town : SortedTowns(Columns)) {
    auto* Item = new QStandardItem(Town.Caption);
    Item->setData(Town.Column, ColumnRole);
    Items.append(Item);
    Stored.push_back(Town.Column.toStdString());
  }
  FMatcher = std::make_unique<TTownMatcher>(std::move(Stored));
  // The whole list in one step: an entry added at a time would let the list
  // and its completer update once per town.
  FTowns->clear();
  if (!Items.isEmpty()) FTowns->appendColumn(Items);
  OfferTowns(QString());
  ShowRefusal(QString());
  setCurrentIndex(-1);
  clearEditText();
}

void TTownComboBox::OfferTowns(const QString& Typed) {
  const std::string Text = Typed.toStdString();
  std::vector<std::size_t> Rows = FMatcher->Matching(Text);
  if (Rows.empty()) Rows = FMatcher->Find(Text).Suggestions;
  FOffered->Offer(Rows);
  if (Typed.isEmpty() || !hasFocus()) return;
  if (Rows.empty())
    completer()->popup()->hide();
  else
    completer()->complete();
}

void TTownComboBox::ShowRefusal(const QString& Refusal) {
  lineEdit()->setPlaceholderText(Refusal);
  setToolTip(Refusal);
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
  const TTownMatch Match = FMatcher->Find(Typed.toStdString());
  if (Match.Found == TTownFound::Town) {
    setCurrentIndex(static_cast<int>(Match.Town));
    setEditText(itemText(currentIndex()));
    ShowRefusal(QString());
    return;
  }
  setCurrentIndex(-1);
  clearEditText();
  ShowRefusal(QString::fromStdString(TownRefusal(*FMatcher, Match, Typed.toStdString())));
}

}  // namespace varnak
