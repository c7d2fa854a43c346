#pragma once
// The new-route wizard: in three pages, a route's towns and the names of the
// route and of its opposite direction ("Routes"), the route's timetable
// ("Nodes") and the opposite route's timetable ("OtherWay").
//
// Leaving "Routes" forwards creates the route's table with the towns in list
// order (TRoutesDataModule::CreateTable) and shows it in the first grid;
// leaving "Nodes" forwards creates the opposite route with the towns in
// reverse order and shows it in the second grid. A table the wizard made
// itself in this showing is never offered for dropping: going forwards
// again (after Back) shows it again with its runs, reshaped when the name
// or the towns changed (TRoutesDataModule::ReshapeTable). Moving back
// stores the pending change of the page left (the cell being typed
// included) and closes its table. Finish stores the pending changes of both
// grids and keeps the routes.
//
// Every other way out (Cancel, Escape, the title bar, the end of the
// program) asks "Do you want to save changes?" when the wizard made a table
// or a grid holds a change: Yes keeps the routes as Finish does, No gives
// up every table the wizard made in this showing (and its routestowns rows),
// so the database is left as the wizard found it. Closing, in every case,
// empties the fields and the town list and returns to the first page with
// Back, Next and Finish disabled.
//
// Buttons follow the page manager (PageManager.h): Back and Next are set
// after every move by where the new page stands; Next is also disabled on
// showing and on entering "Routes", and re-evaluated by every key release in
// the three fields (enabled exactly when both names and at least one town
// are there). Finish is enabled by the first successful move out of
// "Routes" and disabled again when the wizard closes.
//
// Handlers raise what the data module raises (EDatabaseError and its
// questions); they are entered through RunHandler, so errors reach the
// standard error box and a failed move leaves the page as it was.
//
// Ownership: the widgets belong to the window. DataModule must outlive the
// window; the wizard shows its RoutesTable and OtherWayTable but never owns
// them.

#include <QStringList>
#include <optional>
#include <vector>

#include "planner/ui/Form.h"
#include "planner/ui/PageManager.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QFrame;
class QSqlTableModel;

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

protected:
  // Asks as described above; False when storing fails.
  bool FormCloseQuery() override;

private:
  // A route whose table the wizard made in this showing, with its towns.
  struct TMadeRoute {
    QString Name;
    QStringList Towns;
  };

  // Creates route Name with Towns, or reshapes the one made in this
  // showing as Slot (0 the route, 1 the other way), then shows it in Table.
  void MakeRoute(std::size_t Slot, const QString& Name, const QStringList& Towns, QSqlTableModel* Table);
  // Stores Grid's typed change when its table is open.
  static void StoreGrid(TTimetableGrid& Grid);
  // Drops every table made in this showing.
  void GiveUpMadeRoutes();
  QWidget* CreateRoutesPage();
  QWidget* CreateGridPage(TTimetableGrid*& Grid, TRunButtons*& Buttons);
  void CreateButtons();
  void ConnectHandlers();
  int SelectedTown() const;

  TRoutesDataModule& FDataModule;
  std::vector<std::optional<TMadeRoute>> FMade{2};
};

}  // namespace varnak
