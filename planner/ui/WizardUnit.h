#pragma once
// The new-route wizard: in three pages, a route's towns and the names of the
// route and of its opposite direction ("Routes"), the route's timetable
// ("Nodes") and the opposite route's timetable ("OtherWay").
//
// Leaving "Routes" forwards creates the route's table with the towns in list
// order (TRoutesDataModule::CreateTable) and shows it in the first grid;
// leaving "Nodes" forwards creates the opposite route with the towns in
// reverse order and shows it in the second grid. Moving back closes the
// table of the page left. Finish stores the pending changes of both grids
// and empties the fields and the town list; Cancel only closes. Closing, by
// either button or the title bar, returns to the first page without its
// handlers and empties both names; the town list stays for the next showing
// after Cancel. Tables and routestowns rows created stay in every case.
//
// Buttons follow the page manager (PageManager.h): Back and Next are set
// after every move by where the new page stands; Next is also disabled on
// showing and on entering "Routes", and re-evaluated by every key release in
// the three fields (enabled exactly when both names and at least one town
// are there). Finish is enabled by the first successful move out of
// "Routes".
//
// Handlers raise what the data module raises (EDatabaseError and its
// questions); they are entered through RunHandler, so errors reach the
// standard error box and a failed move leaves the page as it was.
//
// Ownership: the widgets belong to the window. DataModule must outlive the
// window; the wizard shows its RoutesTable and OtherWayTable but never owns
// them.

#include <QStringList>

#include "planner/ui/Form.h"
#include "planner/ui/PageManager.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QFrame;

namespace varnak {

class TRoutesDataModule;
class TRunButtons;
class TTimetableGrid;

class TNewRouteWizard : public TForm {
public:
  explicit TNewRouteWizard(TRoutesDataModule& DataModule);

  void FormShow() override;
  void FormClose() override;

  void NewRoutePageProxyEnter(bool Next);
  void NewRoutePageProxyLeave(bool Next);
  void RouteToPageProxyLeave(bool Next);
  void RouteBackPageProxyLeave(bool Next);

  void AddTownSpeedButtonClick();
  void RemoveTownSpeedButtonClick();
  void ChangeTownSpeedButtonClick();
  void TownsEditKeyUp(int Key);
  void RouteNameEditKeyUp();

  void OKBtnClick();
  void CancelBtnClick();

  // The entries of TownsListBox in list order.
  QStringList Towns() const;

  // Made first: the page manager drives them from its construction on.
  QStackedWidget* Notebook;
  QPushButton* BackButton;
  QPushButton* NextButton;
  TPageManager PageManager;

  // Page "Routes".
  QFrame* EnterTownPanel;
  QPushButton* AddTownSpeedButton;
  QPushButton* RemoveTownSpeedButton;
  QPushButton* ChangeTownSpeedButton;
  QLabel* TownNameLabel;
  QLineEdit* TownsEdit;
  QLabel* RouteNameLabel;
  QLineEdit* RouteNameEdit;
  // What the name fields take (other keys only beep).
  QLabel* RouteNameHintLabel;
  QLabel* OtherWayLabel;
  QLineEdit* OtherWayEdit;
  QLabel* OtherWayHintLabel;
  QListWidget* TownsListBox;
  // Page "Nodes" and page "OtherWay".
  TTimetableGrid* RoutesDBGrid;
  TTimetableGrid* DBGrid;
  // "Add Run" and "Delete Run" above each grid.
  TRunButtons* RoutesRunButtons;
  TRunButtons* OtherWayRunButtons;

  QPushButton* OKBtn;
  QPushButton* CancelBtn;

private:
  QWidget* CreateRoutesPage();
  QWidget* CreateGridPage(TTimetableGrid*& Grid, TRunButtons*& Buttons);
  void CreateButtons();
  void ConnectHandlers();
  int SelectedTown() const;

  TRoutesDataModule& FDataModule;
};

}  // namespace varnak
