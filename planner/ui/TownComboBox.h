#pragma once
// A drop-down list of towns: each town shown as a person typed it (blanks,
// not the underscores of its column name), the towns sorted by the locale's
// rules, and the list narrowed, as the user types, to the towns whose name
// holds every typed word inside one of its words, in any order, without
// regard to case, accents or the difference between blanks, underscores
// and hyphens (TTownMatcher::Matching); when no town does, the nearest
// names are offered. Only a town of the list can be chosen: leaving the
// field chooses the town its text names (TTownMatcher::Find: "flushing
// main" chooses "Flushing-Main St"); a text that names no one town chooses
// none, empties the field and shows why, with the nearest names, in the
// empty field and its tool tip (TownRefusal).

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <memory>

class QStandardItemModel;

namespace varnak {

class TOfferedTowns;
class TTownMatcher;

class TTownComboBox : public QComboBox {
public:
  explicit TTownComboBox(QWidget* Parent = nullptr);
  ~TTownComboBox() override;

  // Replaces the entries by the towns of Columns (column names, as
  // routestowns holds them; each listed once), with none chosen.
  void SetTowns(const QStringList& Columns);
  // The column name of the chosen town; empty when none is chosen or the
  // field's text is not the chosen town's name.
  QString SelectedTown() const;
  // Chooses the town of column name Column; none when it is not listed.
  void SelectTown(const QString& Column);
  // Offers, in the field's popup, the towns that Typed matches, or the
  // nearest names when it matches none; what typing into the field does.
  void OfferTowns(const QString& Typed);

private:
  // Chooses the town that the field's text names, or none, an empty field
  // and the refusal shown.
  void ChooseTypedTown();
  void ShowRefusal(const QString& Refusal);

  QStandardItemModel* FTowns;     // owned by the box (its child)
  TOfferedTowns* FOffered;        // owned by the box; the completer's model
  // The towns of FTowns, row by row.
  std::unique_ptr<TTownMatcher> FMatcher;
};

}  // namespace varnak
