#pragma once
// The search window: a departure town, an arrival town, a departure time and
// optionally a weekday; Submit lists the legs of the fastest connection, sums
// the journey up in a line below them and, with "Launch Browser" checked,
// opens the same question as a URL of the server-side query.
//
// Enter in any field searches, as Submit does (the default button). The
// answer on screen always belongs to the question shown: a change of a town,
// the time or the weekday, and every change of the database made through the
// data module, clear it. Every change of the database also refills the town
// lists of the window shown, keeping the towns chosen that are still listed
// (a database that cannot be read leaves them empty; the search says why),
// and a change of folder points the URL's database parameter at it.
//
// The query panel places its controls where they were designed; the room
// right of the weekday list and below "Launch Browser" is free for more
// options of the question.

#include <QString>
#include <vector>

#include "planner/ui/Form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QKeyEvent;

namespace varnak {

struct TAnswer;
class TMaskEdit;
class TRoutesDataModule;
class TSettingsFile;
class TTownComboBox;

class TSearchForm : public TForm {
public:
  // DataModule must outlive the window.
  explicit TSearchForm(TRoutesDataModule& DataModule);
  ~TSearchForm() override;

  // Shows the base URL (its "database" parameter naming the open database's
  // folder, QueryURLFor), rebuilds the graph and fills both town lists, with
  // no town selected (which clears an earlier answer). Routes whose
  // timetables could not be read are told as a warning that names them,
  // once for as long as the same routes are unreadable.
  void FormShow() override;
  // Lists the legs of the fastest connection and the line that sums it up;
  // a time on a later day than the question's carries its day ("+1").
  // Raises EConvertError "Invalid Time" for a time that is empty, not
  // complete or out of range, then Exception "Uncomplete data" when a town
  // is not selected; the list is empty then and no URL is opened. The same
  // town for departure and arrival is told as the information "Departure
  // and arrival are the same town", no connection at all as "No connection
  // found". The timetables are read anew when they changed, and routes that
  // became unreadable are warned of first. Raises what ShellOpen raises
  // when the URL cannot be opened.
  void SearchButtonClick();
  // Opens the URL field's text followed by the question's parameters, each
  // value percent-encoded; backslashes before the query read as slashes.
  void SubmitButtonClick();
  void ExitButtonClick();
  // Exchanges the departure and the arrival town.
  void SwapTownsButtonClick();
  // Empties the time field and keeps the URL field's text as the data
  // module's query URL.
  void FormClose() override;

  // The weekday, "Launch Browser", "Fewest changes" and the change time as
  // the settings keep them between runs: section "SearchForm", keys
  // "WeekDay" (the weekday's name, empty for none), "LaunchBrowser" and
  // "FewestChanges" (1 or 0) and "ChangeTime" (minutes, 0 to
  // MaxChangeMinutes). Restoring ignores values that name nothing.
  void RestoreState(const TSettingsFile& Settings);
  void StoreState(TSettingsFile& Settings) const;

  QFrame* RouteQueryPanel;
  QLabel* DepartureLabel;
  TTownComboBox* DepartureComboBox;
  QLabel* ArrivalLabel;
  TTownComboBox* ArrivalComboBox;
  QPushButton* SwapTownsButton;
  QLabel* DepartureTimeLabel;
  TMaskEdit* HourEdit;
  QComboBox* Combobox;
  QLabel* Label1;
  QLineEdit* URLEdit;
  QPushButton* SubmitButton;
  QPushButton* ExitButton;
  QCheckBox* BrowserCheckBox;
  // The journey planner (DataMod's GetJourneys). With "Fewest changes"
  // unchecked and a change time of 0, Submit gives the fastest connection
  // as above. With a change time and the box unchecked it gives the
  // planner's first journey: the earliest arrival that leaves that many
  // minutes for every change, with the fewest changes. With the box
  // checked it gives the planner's whole set, each journey under a row
  // that names it, and one summary line per journey (its total time and
  // changes).
  QCheckBox* FewestChangesCheckBox;
  QLabel* ChangeTimeLabel;
  QSpinBox* ChangeTimeSpinBox;
  QFrame* ResultPanel;
  QTreeWidget* ListView;
  QLabel* SummaryLabel;

protected:
  // Enter and Return that no field took search, as "Submit" does.
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void CreateQueryPanel();
  void CreateTownFields(QWidget* Panel);
  void CreateTimeFields(QWidget* Panel);
  void CreateButtons(QWidget* Panel);
  void CreateResultPanel();
  void ClearAnswerOnChanges();
  void FillTownLists();
  // After a change of the database, back in the event loop (one refill for
  // the changes of one handler): see the header.
  void RefreshAfterChange();
  // Shows the data module's warning of unreadable routes unless it is the
  // one shown last.
  void WarnOfUnreadableRoutes();
  // Removes the rows and the summary of the last answer.
  void ClearAnswer();
  void CreateJourneyFields(QWidget* Panel);
  // The answer's legs, each journey under a row that names it when there
  // is more than one to show, and a summary line each.
  void ShowAnswer(const TAnswer& Answer, char Day);

  TRoutesDataModule& FDataModule;
  bool FRefreshQueued = false;
  QString FShownDatabaseDir;
  QString FLastWarning;
  int FChangeListener;
};

// The greatest change time the search window offers, in minutes.
inline constexpr int MaxChangeMinutes = 120;

// Keeps List's columns as wide as their captions and texts within the
// list's width, whenever rows come or go or the list is resized: the spare
// width is shared out evenly; when the width is short, the columns that
// want more than an even share give it up. The fitting belongs to List.
void FitColumnsToContents(QTreeWidget& List);

// URL with the value of its "database" query parameter (the first one,
// named in any case) replaced by the name of folder DatabaseDir,
// percent-encoded; unchanged when it has no such parameter.
QString QueryURLFor(const QString& URL, const QString& DatabaseDir);

// The result list's comparison rule: the character codes of the two rows'
// departure times, case-sensitive; negative, zero or positive.
int ListViewCompare(const QTreeWidgetItem& Item1, const QTreeWidgetItem& Item2);

}  // namespace varnak
