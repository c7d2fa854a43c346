#pragma once
// The main window: a small tool window from which every other window is
// reached by its menu entry or by the tool button beside it. Closing it ends
// the program. Its status line shows the open database's folder. It has a
// fixed size, wide enough for its whole title in a window manager's title
// bar, and cannot be maximised.

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QToolButton;

namespace varnak {

class TProgram;
class TImportFeedDlg;

class TMainForm : public QMainWindow {
public:
  // Program holds the windows that the handlers show; it must outlive the
  // main window (it owns it) and may still be filling them in while this
  // constructor runs: handlers look them up only when they run.
  explicit TMainForm(TProgram& Program);

  void NewDatabaseMenuItemClick();
  void OpenDatabaseMenuItemClick();
  void NewRouteMenuItemClick();
  // Asks for a GTFS feed (ChooseFeed) and imports it into the current
  // database folder with ImportFeedDlg; a search window that is open then
  // shows the new towns.
  void ImportFeedMenuItemClick();
  void EditRouteMenuItemClick();
  void FindRouteMenuItemClick();
  void HelpMenuItemClick();
  void ExitMenuItemClick();

  // Shows Dir as the open database's folder: as much of its end as the
  // status line holds, all of it as the tooltip.
  void ShowDatabaseDir(const QString& Dir);

  QAction* NewDatabaseMenuItem;
  QAction* OpenDatabaseMenuItem;
  QAction* NewRouteMenuItem;
  QAction* ImportFeedMenuItem;
  QAction* EditRouteMenuItem;
  QAction* ExitMenuItem;
  QAction* FindRouteMenuItem;
  QAction* HelpMenuItem;

  QToolButton* NewDatabaseSpeedButton;
  QToolButton* OpenDatabaseSpeedButton;
  QToolButton* NewRouteSpeedButton;
  QToolButton* EditRouteSpeedButton;
  QToolButton* SearchSpeedButton;
  QToolButton* ExitSpeedButton;
  TImportFeedDlg* ImportFeedDlg;
  // The feed to import: a .zip file, or a folder of .txt files (chosen by
  // one of its files); empty when the user gives none. A file dialog unless
  // replaced.
  std::function<QString(QWidget* Parent)> ChooseFeed;
  QLabel* DatabaseDirLabel;

protected:
  // Closing the main window, by any way, ends the message loop, once the
  // route editor and the wizard, when open, have settled their work not
  // stored yet (TForm::CloseQuery); the program goes on when one says no.
  void closeEvent(QCloseEvent* Event) override;
  // A request to maximise the window (a double click on its title bar) is
  // undone: the window keeps its size.
  void changeEvent(QEvent* Event) override;

private:
  void CreateMenu();
  void CreateSpeedButtons();
  void CreateStatusLine();
  // The width that the title bar needs for the caption beside its icon and
  // its close button.
  int TitleWidth() const;

  TProgram& FProgram;
};

// The font in which a window manager's title bar is taken to draw the
// caption, for the room a caption needs.
QFont TitleFont();

// The help page that HelpMenuItemClick opens: the current folder followed by
// "/help/help.html"; when the current folder holds no such page, the copy
// installed with the program (share/varnak/help/help.html beside the
// program's bin folder).
QString HelpPagePath();

}  // namespace varnak
