#pragma once
// The route table editor: the timetable of one route at a time in a grid,
// where runs are edited, added and deleted, and the dropping of a route.
//
// Showing fills the route chooser from routestowns, with no route chosen.
// Choosing a route (by the list; a typed name that is not listed is ignored)
// asks "Do you want to save changes?" when the grid holds a pending change,
// then shows that route's table and enables Drop. Drop asks "Are you sure
// you want to drop this table?" and removes the route shown completely
// (table and routestowns rows), then refills the chooser. OK stores the
// pending change and closes; Cancel (or Escape) closes. Leaving the editor
// by Cancel, Escape or the title bar with a pending change asks "Do you want
// to save changes?" as choosing another route does: Yes stores it, No
// discards it; when storing fails the editor stays open. The text of a cell
// being typed is part of the pending change; a cell whose text is refused
// keeps the editor open. Closing then
// closes the table and the route list, empties the chooser and disables
// Drop. "Add Run" and "Delete Run" on the strip work on the grid.
//
// The editor is made before the data module exists (the program's order of
// creation); SetDataModule binds it, and must come before it is shown.
// The grid shows the data module's RoutesTable, which the new-route wizard
// shares: a table the wizard left open stays visible until a route is
// chosen here.
//
// Handlers raise what the data module raises (EDatabaseError); they are
// entered through RunHandler, so errors reach the standard error box.
//
// Ownership: the widgets belong to the window; the data module must outlive
// it and is never owned.

#include "planner/ui/Form.h"

class QComboBox;
class QFrame;
class QPushButton;
class QTabWidget;

namespace varnak {

class TRoutesDataModule;
class TRunButtons;
class TTimetableGrid;

class TPagesDlg : public TForm {
public:
  TPagesDlg();

  // REQUIRES: no data module bound yet.
  void SetDataModule(TRoutesDataModule& DataModule);

  void FormShow() override;
  void FormClose() override;
  void ComboBoxChange(int Index);
  void DropTableButtonClick();
  void OKBtnClick();
  void CancelBtnClick();

  QTabWidget* PageControl1;
  QWidget* Nodes;
  QFrame* TopPanel;
  QComboBox* ComboBox;
  QPushButton* DropTableButton;
  TRunButtons* RunButtons;
  TTimetableGrid* DBGrid;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  // Settles the pending change, the cell being typed included (see above);
  // the window stays open when storing it fails.
  bool FormCloseQuery() override;

private:
  // Asks "Do you want to save changes?" when the grid's table holds a
  // pending change, the cell being typed included: Yes stores it (raises as
  // TTimetableGrid::StoreTyped), No discards it.
  void SettlePendingChange();
  void CreateNodesTab();
  void CreateButtons();
  void FillRouteChooser();
  TRoutesDataModule& DataModule() const;

  TRoutesDataModule* FDataModule = nullptr;
};

}  // namespace varnak
