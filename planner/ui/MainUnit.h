#pragma once
// The main window: a small tool window from which every other window is
// reached by its menu entry or by the tool button beside it. Closing it ends
// the program.

#include <QMainWindow>
#include <QString>

class QAction;
class QToolButton;

namespace varnak {

class TProgram;

class TMainForm : public QMainWindow {
public:
  // Program holds the windows that the handlers show; it must outlive the
  // main window (it owns it) and may still be filling them in while this
  // constructor runs: handlers look them up only when they run.
  explicit TMainForm(TProgram& Program);

  void NewDatabaseMenuItemClick();
  void OpenDatabaseMenuItemClick();
  void NewRouteMenuItemClick();
  void EditRouteMenuItemClick();
  void FindRouteMenuItemClick();
  void HelpMenuItemClick();
  void ExitMenuItemClick();

  QAction* NewDatabaseMenuItem;
  QAction* OpenDatabaseMenuItem;
  QAction* NewRouteMenuItem;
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

protected:
  // Closing the main window, by any way, ends the message loop.
  void closeEvent(QCloseEvent* Event) override;

private:
  void CreateMenu();
  void CreateSpeedButtons();

  TProgram& FProgram;
};

// The help page that HelpMenuItemClick opens: the current folder followed by
// "/help/help.html"; when the current folder holds no such page, the copy
// installed with the program (share/varnak/help/help.html beside the
// program's bin folder).
QString HelpPagePath();

}  // namespace varnak
