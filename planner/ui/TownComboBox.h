#pragma once
// A drop-down list of towns: each town shown as a person typed it (blanks,
// not the underscores of its column name), the towns sorted by the locale's
// rules, and the list narrowed, as the user types, to the towns whose name
// holds the typed text anywhere, without regard to case. Only a town of the
// list can be chosen: a typed text that names no town chooses none, and
// leaving the field with such a text empties it.

#include <QComboBox>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace varnak {

class TTownComboBox : public QComboBox {
public:
  explicit TTownComboBox(QWidget* Parent = nullptr);

  // Replaces the entries by the towns of Columns (column names, as
  // routestowns holds them; each listed once), with none chosen.
  void SetTowns(const QStringList& Columns);
  // The column name of the chosen town; empty when none is chosen or the
  // field's text is not the chosen town's name.
  QString SelectedTown() const;
  // Chooses the town of column name Column; none when it is not listed.
  void SelectTown(const QString& Column);

private:
  // Chooses the town whose name the field holds (compared without regard
  // to case), or none and an empty field.
  void ChooseTypedTown();

  QStandardItemModel* FTowns;  // owned by the box (its child)
};

}  // namespace varnak
