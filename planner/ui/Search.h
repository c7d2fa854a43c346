#pragma once
// The search window: a departure town, an arrival town, a departure time and
// optionally a weekday; Submit lists the legs of the fastest connection and,
// with "Launch Browser" checked, opens the same question as a URL of the
// server-side query.

#include <QString>

#include "planner/ui/Form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace varnak {

class TMaskEdit;
class TRoutesDataModule;

class TSearchForm : public TForm {
public:
  // DataModule must outlive the window.
  explicit TSearchForm(TRoutesDataModule& DataModule);

  // Shows the base URL, rebuilds the graph and fills both town lists, with
  // no town selected. Earlier result rows stay. Routes whose timetables
  // could not be read are told as a warning that names them, once for as
  // long as the same routes are unreadable.
  void FormShow() override;
  // Lists the legs of the fastest connection. Raises EConvertError "Invalid
  // Time" for an hour above 23 or minutes above 59 (a place that is not a
  // number fails earlier with the conversion error that names it), then
  // Exception "Uncomplete data" when a town is not selected; the list is
  // empty then and no URL is opened. No connection at all is told as the
  // information "No connection found". The timetables are read anew when
  // they changed, and routes that became unreadable are warned of first.
  void SearchButtonClick();
  // Opens the URL field's text followed by the question's parameters, each
  // value percent-encoded; backslashes before the query read as slashes.
  void SubmitButtonClick();
  void ExitButtonClick();
  // Empties the time field and keeps the URL field's text as the data
  // module's query URL.
  void FormClose() override;

  QFrame* RouteQueryPanel;
  QLabel* DepartureLabel;
  QComboBox* DepartureComboBox;
  QLabel* ArrivalLabel;
  QComboBox* ArrivalComboBox;
  QLabel* DepartureTimeLabel;
  TMaskEdit* HourEdit;
  QComboBox* Combobox;
  QLabel* Label1;
  QLineEdit* URLEdit;
  QPushButton* SubmitButton;
  QPushButton* ExitButton;
  QCheckBox* BrowserCheckBox;
  QFrame* ResultPanel;
  QTreeWidget* ListView;

private:
  void CreateQueryPanel();
  void CreateResultPanel();
  void FillTownLists();
  // Shows the data module's warning of unreadable routes unless it is the
  // one shown last.
  void WarnOfUnreadableRoutes();

  TRoutesDataModule& FDataModule;
  QString FLastWarning;
};

// The result list's comparison rule: the character codes of the two rows'
// departure times, case-sensitive; negative, zero or positive.
int ListViewCompare(const QTreeWidgetItem& Item1, const QTreeWidgetItem& Item2);

}  // namespace varnak
