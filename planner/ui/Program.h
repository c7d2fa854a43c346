#pragma once
// The program's start routine: the seven objects that live for the whole
// run, created once in this order and destroyed in the reverse order when
// the program ends.
//
//   1 MainForm          the main window (the application's main window)
//   2 PagesDlg          route table editor
//   3 RoutesDataModule  timetable data module: reads the settings
//   4 OpenDatabaseDlg   copies the data module's database folder
//   5 NewRouteWizard    new-route wizard
//   6 NewDatabaseDlg    copies the data module's database folder
//   7 SearchForm        search window
//
// Windows are created hidden; the main window's handlers show them. Every
// window appears on the main window's screen, the search window beside the
// main window (WindowPlaces.h). Closing the main window ends Run;
// destroying the program then keeps the windows' places and the search
// window's state in the settings, and destroys the windows and the data
// module, whose destruction writes the settings file.

#include <QString>
#include <memory>

#include "planner/ui/MessageService.h"

namespace varnak {

class TMainForm;
class TPagesDlg;
class TRoutesDataModule;
class TOpenDatabaseDlg;
class TNewRouteWizard;
class TNewDatabaseDlg;
class TSearchForm;

class TProgram {
public:
  // Creates the seven objects with the settings file SettingsPath. On the
  // first start (no settings file yet), when the default database folder
  // does not exist, the demo database is created there first (a failure is
  // shown in the error box and the program goes on); a configured folder
  // that is missing is left missing. REQUIRES: a TApplication exists and outlives the
  // program. Raises what the data module raises for an unreadable settings
  // file.
  explicit TProgram(const QString& SettingsPath);
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Shows the main window and runs the message loop until it closes;
  // returns the loop's exit code.
  int Run();

private:
  // Anchors every window at the main window, gives each its place kept in
  // the settings and the search window its state; keeps the main window's
  // status line on the database folder.
  void ArrangeWindows();
  void RestorePlaces();
  void StorePlaces();

  TMessageQuestions FQuestions;
  int FChangeListener = 0;

public:
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TPagesDlg> PagesDlg;
  std::unique_ptr<TRoutesDataModule> RoutesDataModule;
  std::unique_ptr<TOpenDatabaseDlg> OpenDatabaseDlg;
  std::unique_ptr<TNewRouteWizard> NewRouteWizard;
  std::unique_ptr<TNewDatabaseDlg> NewDatabaseDlg;
  std::unique_ptr<TSearchForm> SearchForm;
};

}  // namespace varnak
