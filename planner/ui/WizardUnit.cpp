/*
 * Walks the user through entering a new route: its towns and two names, then the timetable of the
 * route, then that of the way back. Going forward turns the typed towns into database tables
 * through MakeRoute, and FMade remembers which tables were made here. Later steps can therefore
 * reshape those tables, or drop them when the user gives up. Finish stores both grids and forgets
 * FMade, while any other way of closing goes by what FormCloseQuery finds made or pending.
 */
#include "planner/ui/WizardUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <tuple>
#include <algorithm>

#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "planner/ui/Application.h"
#include "planner/ui/KeyFilter.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/TableName.h"
#include "planner/ui/TimetableGrid.h"

namespace varnak {

namespace {

// The values double as positions in Notebook and as indexes for PageManager.Proxy, so they must
// keep the order in which the constructor adds the pages.
enum TPage { RoutesPage, NodesPage, OtherWayPage };

// The table name the wizard gives a route: its name with the desktop table
// extension, which the database takes as the route name itself.
QString RouteTableName(const QString& Route) { return DesktopTableName(Route + QStringLiteral(".db")); }

}  // namespace

TNewRouteWizard::TNewRouteWizard(TRoutesDataModule& DataModule)
    : TForm(TFormPosition::ScreenCenter),
      Notebook(new QStackedWidget(this)),
      BackButton(new QPushButton(QStringLiteral("<< Back"), this)),
      NextButton(new QPushButton(QStringLiteral("Next  >>"), this)),
      PageManager(Notebook, NextButton, BackButton),
      FDataModule(DataModule) {
  setWindowTitle(QStringLiteral("Insert New Route"));
  resize(800, 527);
  // CreateGridPage tells its two pages apart by how many Notebook already holds: with one page
  // added it builds "Nodes", with two "OtherWay". Another order here would swap the object names.
  Notebook->addWidget(CreateRoutesPage());
  Notebook->addWidget(CreateGridPage(RoutesDBGrid, RoutesRunButtons));
  Notebook->addWidget(CreateGridPage(DBGrid, OtherWayRunButtons));
  RoutesDBGrid->SetTable(FDataModule.RoutesTable());
  DBGrid->SetTable(FDataModule.OtherWayTable());
  CreateButtons();
  // The handlers attach to widgets that the page functions and CreateButtons have just made, so
  // this has to come after them.
  ConnectHandlers();
  PageManager.Load();
  NextButton->setEnabled(false);
  OKBtn->setEnabled(false);
}

QWidget* TNewRouteWizard::CreateRoutesPage() {
  auto* Page = new QWidget;
  Page->setObjectName(QStringLiteral("Routes"));
  EnterTownPanel = new QFrame(Page);
  EnterTownPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* Strip = new QHBoxLayout(EnterTownPanel);
  Strip->setContentsMargins(4, 4, 4, 4);
  AddTownSpeedButton = new QPushButton(QStringLiteral("+"), EnterTownPanel);
  RemoveTownSpeedButton = new QPushButton(QStringLiteral("-"), EnterTownPanel);
  ChangeTownSpeedButton = new QPushButton(QStringLiteral("C"), EnterTownPanel);
  for (QPushButton* Button : {AddTownSpeedButton, RemoveTownSpeedButton, ChangeTownSpeedButton}) {
    Button->setFixedSize(25, 25);
    // Without focus of their own, the buttons leave the cursor in the town field, and the user can
    // go on typing after a click.
    Button->setFocusPolicy(Qt::NoFocus);
    Strip->addWidget(Button);
  }
  Strip->addStretch();

  TownNameLabel = new QLabel(QStringLiteral("Node Name"), Page);
  TownsEdit = new QLineEdit(Page);
  RouteNameLabel = new QLabel(QStringLiteral("Route Name"), Page);
  RouteNameEdit = new QLineEdit(Page);
  OtherWayLabel = new QLabel(QStringLiteral("Other way"), Page);
  OtherWayEdit = new QLineEdit(Page);
  const QString NameHint = QStringLiteral("Letters A to Z only: no blanks, digits or other signs");
  RouteNameHintLabel = new QLabel(NameHint, Page);
  OtherWayHintLabel = new QLabel(NameHint, Page);
  for (QLabel* Hint : {RouteNameHintLabel, OtherWayHintLabel}) {
    Hint->setWordWrap(true);
    Hint->setForegroundRole(QPalette::PlaceholderText);
  }
  TownsListBox = new QListWidget(Page);
  TownsListBox->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* Fields = new QVBoxLayout;
  // A null hint marks the town field, which has no rule about letters to show.
  for (auto [Label, Edit, Hint] : {std::tuple<QLabel*, QLineEdit*, QLabel*>{TownNameLabel, TownsEdit, nullptr},
                                   {RouteNameLabel, RouteNameEdit, RouteNameHintLabel},
                                   {OtherWayLabel, OtherWayEdit, OtherWayHintLabel}}) {
    Label->setBuddy(Edit);
    Fields->addWidget(Label);
    Fields->addWidget(Edit);
    if (Hint) Fields->addWidget(Hint);
    Fields->addSpacing(12);
  }
  Fields->addStretch();
  auto* Body = new QHBoxLayout;
  Body->addLayout(Fields, 1);
  Body->addSpacing(24);
  Body->addWidget(TownsListBox, 2);
  auto* Layout = new QVBoxLayout(Page);
  Layout->addWidget(EnterTownPanel);
  Layout->addLayout(Body, 1);
  return Page;
}

// Hands the new grid and its buttons back through the two reference parameters. The page is made
// without a parent; Notebook takes it over when the constructor adds it.
QWidget* TNewRouteWizard::CreateGridPage(TTimetableGrid*& Grid, TRunButtons*& Buttons) {
  auto* Page = new QWidget;
  Page->setObjectName(Notebook->count() == NodesPage ? QStringLiteral("Nodes") : QStringLiteral("OtherWay"));
  Grid = new TTimetableGrid(Page);
  Buttons = new TRunButtons(Grid, Page);
  auto* Layout = new QVBoxLayout(Page);
  Layout->addWidget(Buttons);
  Layout->addWidget(Grid);
  return Page;
}

void TNewRouteWizard::CreateButtons() {
  OKBtn = new QPushButton(QStringLiteral("Finish"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  for (QPushButton* Button : {BackButton, NextButton, OKBtn, CancelBtn}) {
    Button->setMinimumWidth(90);
    Buttons->addWidget(Button);
  }
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(Notebook, 1);
  Layout->addLayout(Buttons);
}

void TNewRouteWizard::ConnectHandlers() {
  PageManager.Proxy(RoutesPage).OnEnter = [this](bool Next) { NewRoutePageProxyEnter(Next); };
  PageManager.Proxy(RoutesPage).OnLeave = [this](bool Next) { NewRoutePageProxyLeave(Next); };
  PageManager.Proxy(NodesPage).OnLeave = [this](bool Next) { RouteToPageProxyLeave(Next); };
  PageManager.Proxy(OtherWayPage).OnLeave = [this](bool Next) { RouteBackPageProxyLeave(Next); };
  QObject::connect(NextButton, &QPushButton::clicked, this,
                   [this] { RunHandler([this] { PageManager.Next(); }); });
  QObject::connect(BackButton, &QPushButton::clicked, this,
                   [this] { RunHandler([this] { PageManager.Back(); }); });
  ConnectHandler(AddTownSpeedButton, &QPushButton::clicked, this, &TNewRouteWizard::AddTownSpeedButtonClick);
  ConnectHandler(RemoveTownSpeedButton, &QPushButton::clicked, this,
                 &TNewRouteWizard::RemoveTownSpeedButtonClick);
  ConnectHandler(ChangeTownSpeedButton, &QPushButton::clicked, this,
                 &TNewRouteWizard::ChangeTownSpeedButtonClick);
  ConnectHandler(OKBtn, &QPushButton::clicked, this, &TNewRouteWizard::OKBtnClick);
  ConnectHandler(CancelBtn, &QPushButton::clicked, this, &TNewRouteWizard::CancelBtnClick);
  auto* Escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape takes the same path as a click on Cancel, including the question about saving.
  QObject::connect(Escape, &QShortcut::activated, CancelBtn, &QPushButton::click);
  new TKeyFilter(TownsEdit, {}, [this](int Key) { RunHandler([this, Key] { TownsEditKeyUp(Key); }); });
  for (QLineEdit* Name : {RouteNameEdit, OtherWayEdit}) {
    new TKeyFilter(Name, NameKeyAccepted, [this](int) { RunHandler([this] { RouteNameEditKeyUp(); }); });
    RefuseOtherThanLetters(Name);
  }
}

void TNewRouteWizard::FormShow() { NextButton->setEnabled(false); }

// Empties the form for its next use. FMade is only forgotten here, no table is dropped: tables
// that are to go must have gone through GiveUpMadeRoutes before.
void TNewRouteWizard::FormClose() {
  TownsEdit->clear();
  RouteNameEdit->clear();
  OtherWayEdit->clear();
  TownsListBox->clear();
  FMade.assign(2, std::nullopt);
  PageManager.Load();
  NextButton->setEnabled(false);
  OKBtn->setEnabled(false);
}

// A route made by the wizard counts as a change even when no cell was edited.
bool TNewRouteWizard::FormCloseQuery() {
  bool Pending = FMade[0] || FMade[1];
  for (TTimetableGrid* Grid : {RoutesDBGrid, DBGrid}) {
    if (TRoutesDataModule::TableRoute(Grid->Table()).isEmpty()) continue;
    // Text still in an open cell editor becomes part of the pending change first, otherwise
    // HasPendingChange would miss it. A refused cell raises here, before the question is asked.
    Grid->FinishTyping();
    Pending = Pending || HasPendingChange(*Grid->Table());
  }
  if (!Pending) return true;
  if (MessageDlg(QStringLiteral("Do you want to save changes?"), TMsgDlgType::mtConfirmation,
                 TMsgDlgButtons::mbYesNo) == TModalResult::mrYes) {
    StoreGrid(*RoutesDBGrid);
    StoreGrid(*DBGrid);
  } else {
    // Both tables are closed before their routes are dropped; closing also discards edits not
    // stored yet.
    TRoutesDataModule::CloseTable(FDataModule.RoutesTable());
    TRoutesDataModule::CloseTable(FDataModule.OtherWayTable());
    GiveUpMadeRoutes();
  }
  return true;
}

// Passes over a grid whose table is not open, so callers need not know how far the user got.
void TNewRouteWizard::StoreGrid(TTimetableGrid& Grid) {
  if (!TRoutesDataModule::TableRoute(Grid.Table()).isEmpty()) Grid.StoreTyped();
}

void TNewRouteWizard::GiveUpMadeRoutes() {
  // Goes backwards, the other way first. A slot is emptied only after its drop, so a raise in
  // between leaves the route remembered.
  for (auto Made = FMade.rbegin(); Made != FMade.rend(); ++Made)
    if (*Made) {
      FDataModule.DropTable((*Made)->Name);
      Made->reset();
    }
}

// Slot 0 is the route, slot 1 the other way. An empty slot creates a table; a filled one reshapes
// it if the name or towns differ, so going back to add Charlie to Alpha and Bravo changes the
// existing table instead of making a second.
void TNewRouteWizard::MakeRoute(std::size_t Slot, const QString& Name, const QStringList& Towns,
                                QSqlTableModel* Table) {
  std::optional<TMadeRoute>& Made = FMade[Slot];
  if (!Made) {
    // When CreateTable returns false the slot stays empty, so GiveUpMadeRoutes will not drop a
    // table this wizard did not make.
    if (FDataModule.CreateTable(Name, Towns)) Made = TMadeRoute{Name, Towns};
  } else if (Made->Name != Name || Made->Towns != Towns) {
    FDataModule.ReshapeTable(Made->Name, Name, Towns);
    Made = TMadeRoute{Name, Towns};
  }
  // Needed even when nothing changed, because going back has closed the table.
  FDataModule.OpenTable(Table, RouteTableName(Name));
}

void TNewRouteWizard::NewRoutePageProxyEnter(bool) { NextButton->setEnabled(false); }

void TNewRouteWizard::NewRoutePageProxyLeave(bool Next) {
  if (Next) MakeRoute(0, RouteNameEdit->text(), Towns(), FDataModule.RoutesTable());
  // Comes after MakeRoute, so Finish stays as it was when making the route raises.
  OKBtn->setEnabled(true);
}

void TNewRouteWizard::RouteToPageProxyLeave(bool Next) {
  if (!Next) {
    // Storing must come before closing, which would discard the pending change; if storing raises,
    // the table stays open.
    StoreGrid(*RoutesDBGrid);
    return TRoutesDataModule::CloseTable(FDataModule.RoutesTable());
  }
  // Going forward leaves the first table open with its pending change, for OKBtnClick or
  // FormCloseQuery to deal with. The way back takes the towns reversed: Alpha, Bravo, Charlie
  // becomes Charlie, Bravo, Alpha.
  QStringList Reversed = Towns();
  std::reverse(Reversed.begin(), Reversed.end());
  MakeRoute(1, OtherWayEdit->text(), Reversed, FDataModule.OtherWayTable());
}

void TNewRouteWizard::RouteBackPageProxyLeave(bool) {
  StoreGrid(*DBGrid);
  TRoutesDataModule::CloseTable(FDataModule.OtherWayTable());
}

int TNewRouteWizard::SelectedTown() const {
  const QList<QListWidgetItem*> Selected = TownsListBox->selectedItems();
  return Selected.isEmpty() ? -1 : TownsListBox->row(Selected.first());
}

QStringList TNewRouteWizard::Towns() const {
  QStringList Result;
  for (int Row = 0; Row < TownsListBox->count(); ++Row) Result << TownsListBox->item(Row)->text();
  return Result;
}

void TNewRouteWizard::AddTownSpeedButtonClick() {
  const int Selected = SelectedTown();
  // With row 1 selected the town goes in at row 2; with no selection it goes to the end.
  TownsListBox->insertItem(Selected < 0 ? TownsListBox->count() : Selected + 1, TownsEdit->text());
}

void TNewRouteWizard::RemoveTownSpeedButtonClick() {
  const int Selected = SelectedTown();
  if (Selected < 0) return;
  // takeItem hands the item over to the caller, who has to delete it.
  delete TownsListBox->takeItem(Selected);
  // The list may select a neighbour of the removed town; clearing that keeps a second click from
  // removing it too.
  TownsListBox->clearSelection();
}

void TNewRouteWizard::ChangeTownSpeedButtonClick() {
  const int Selected = SelectedTown();
  if (Selected >= 0) TownsListBox->item(Selected)->setText(TownsEdit->text());
}

void TNewRouteWizard::TownsEditKeyUp(int Key) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    AddTownSpeedButtonClick();
    TownsEdit->clear();
  }
  // An added town can be what was still lacking for Next, so the check runs after each key.
  RouteNameEditKeyUp();
}

void TNewRouteWizard::RouteNameEditKeyUp() {
  NextButton->setEnabled(!RouteNameEdit->text().isEmpty() && !OtherWayEdit->text().isEmpty() &&
                         TownsListBox->count() > 0);
}

// A raise while storing skips the rest, so FMade is kept and the window is not closed.
void TNewRouteWizard::OKBtnClick() {
  QSqlTableModel* Routes = FDataModule.RoutesTable();
  if (TRoutesDataModule::TableRoute(Routes).isEmpty())
    throw EDatabaseError("Cannot store the route's timetable: its table is not open");
  RoutesDBGrid->StoreTyped();
  // The other way may never have been opened: Finish on the second page then stores just the first
  // route.
  StoreGrid(*DBGrid);
  // The routes are kept: nothing is left to ask about.
  FMade.assign(2, std::nullopt);
  close();
}

void TNewRouteWizard::CancelBtnClick() { close(); }

}  // namespace varnak
