/*
 * Implements the window in which a route table is chosen, edited or dropped. SetDataModule has to
 * bind it to a data module before it is shown; grid and handlers then work on that module's one
 * RoutesTable. FormShow fills the chooser, and choosing a route settles changes to the old table
 * before opening the new one. Closing settles them in FormCloseQuery, and FormClose then releases
 * the table and the query.
 */
#include "planner/ui/EditRoute.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "planner/ui/Application.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/TimetableGrid.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

// Only an explicit Yes counts, so any other result of the box is taken as a refusal.
bool Confirmed(const QString& Question, TMsgDlgBtn DefaultButton) {
  return MessageDlg(Question, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, DefaultButton) ==
         TModalResult::mrYes;
}

}  // namespace

TPagesDlg::TPagesDlg() : TForm(TFormPosition::ScreenCenter) {
  setWindowTitle(QStringLiteral("Edit Route"));
  resize(583, 438);
  CreateNodesTab();
  CreateButtons();
}

void TPagesDlg::CreateNodesTab() {
  PageControl1 = new QTabWidget(this);
  // Nodes is created without a parent; addTab hands it to the tab widget, which then owns it and
  // the controls inside.
  Nodes = new QWidget;
  PageControl1->addTab(Nodes, QStringLiteral("Nodes"));
  TopPanel = new QFrame(Nodes);
  TopPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  ComboBox = new QComboBox(TopPanel);
  ComboBox->setEditable(true);
  ComboBox->setInsertPolicy(QComboBox::NoInsert);
  ComboBox->setMinimumWidth(200);
  DropTableButton = new QPushButton(QStringLiteral("Drop"), TopPanel);
  DropTableButton->setEnabled(false);
  DBGrid = new TTimetableGrid(Nodes);
  RunButtons = new TRunButtons(DBGrid, TopPanel);
  auto* Strip = new QHBoxLayout(TopPanel);
  Strip->setContentsMargins(4, 4, 4, 4);
  Strip->addWidget(ComboBox);
  Strip->addWidget(DropTableButton);
  Strip->addSpacing(16);
  Strip->addWidget(RunButtons);
  Strip->addStretch();
  auto* Layout = new QVBoxLayout(Nodes);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(TopPanel);
  Layout->addWidget(DBGrid, 1);
  // The activated signal comes only from the user's choice, so refilling the list in code opens no
  // table. ConnectHandler takes methods without arguments, so this handler enters RunHandler by
  // itself.
  QObject::connect(ComboBox, &QComboBox::activated, this,
                   [this](int Index) { RunHandler([this, Index] { ComboBoxChange(Index); }); });
  ConnectHandler(DropTableButton, &QPushButton::clicked, this, &TPagesDlg::DropTableButtonClick);
}

// Has to run after CreateNodesTab, since it places PageControl1 in the layout.
void TPagesDlg::CreateButtons() {
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(OKBtn);
  Buttons->addWidget(CancelBtn);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(5, 5, 5, 5);
  Layout->addWidget(PageControl1, 1);
  Layout->addLayout(Buttons);
  ConnectHandler(OKBtn, &QPushButton::clicked, this, &TPagesDlg::OKBtnClick);
  ConnectHandler(CancelBtn, &QPushButton::clicked, this, &TPagesDlg::CancelBtnClick);
  auto* Escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  QObject::connect(Escape, &QShortcut::activated, CancelBtn, &QPushButton::click);
}

// Binding happens once; a second call raises and leaves the first module in place. Only a pointer
// is kept, so the module must outlive its use here.
void TPagesDlg::SetDataModule(TRoutesDataModule& Module) {
  if (FDataModule) throw quillet::Exception("The route table editor is bound to a data module already");
  FDataModule = &Module;
  DBGrid->SetTable(Module.RoutesTable());
}

TRoutesDataModule& TPagesDlg::DataModule() const {
  if (!FDataModule) throw quillet::Exception("The route table editor has no data module");
  return *FDataModule;
}

void TPagesDlg::FormShow() { FillRouteChooser(); }

void TPagesDlg::FillRouteChooser() {
  DataModule().OpenRoutesQuery();
  const QSqlQueryModel& Routes = *DataModule().RoutesQuery();
  ComboBox->clear();
  for (int Row = 0; Row < Routes.rowCount(); ++Row) ComboBox->addItem(Routes.record(Row).value(0).toString());
  // Adding the first item to an empty combo box selects it, so the selection is cleared to avoid
  // naming a route that was not opened.
  ComboBox->setCurrentIndex(-1);
  ComboBox->clearEditText();
}

void TPagesDlg::ComboBoxChange(int Index) {
  if (Index < 0 || Index >= ComboBox->count()) return;
  QSqlTableModel* Table = DataModule().RoutesTable();
  // Must come before CloseTable, because it works on the table still open. If storing raises, the
  // old table stays open and the new one is not touched.
  SettlePendingChange();
  TRoutesDataModule::CloseTable(Table);
  DataModule().OpenTable(Table, ComboBox->itemText(Index));
  DropTableButton->setEnabled(true);
}

void TPagesDlg::DropTableButtonClick() {
  if (!Confirmed(QStringLiteral("Are you sure you want to drop this table?"), TMsgDlgBtn::mbNo)) return;
  QSqlTableModel* Table = DataModule().RoutesTable();
  // The name is read while the table is open, as DropTable needs it after the close. Pending
  // changes are not asked about, since they go with the table.
  const QString Route = TRoutesDataModule::TableRoute(Table);
  // A change of database folder closes the table behind the editor's back.
  if (Route.isEmpty())
    throw EDatabaseError("No route table is open, so none can be dropped: choose a route first");
  TRoutesDataModule::CloseTable(Table);
  DataModule().DropTable(Route);
  DropTableButton->setEnabled(false);
  FillRouteChooser();
}

void TPagesDlg::OKBtnClick() {
  QSqlTableModel* Table = DataModule().RoutesTable();
  // If storing raises, close is not reached, so the window stays open and RunHandler shows the
  // error.
  if (!TRoutesDataModule::TableRoute(Table).isEmpty()) DBGrid->StoreTyped();
  close();
}

// Reverts nothing itself; whether a pending change is kept is asked in SettlePendingChange,
// through FormCloseQuery.
void TPagesDlg::CancelBtnClick() { close(); }

void TPagesDlg::SettlePendingChange() {
  QSqlTableModel* Table = DataModule().RoutesTable();
  if (TRoutesDataModule::TableRoute(Table).isEmpty()) return;
  // Typing is finished before the test below, so that an entry still being typed can count as a
  // pending change.
  DBGrid->FinishTyping();
  if (!HasPendingChange(*Table)) return;
  if (Confirmed(QStringLiteral("Do you want to save changes?"), TMsgDlgBtn::mbYes))
    DBGrid->StoreTyped();
  else
    Table->revertAll();
}

// Never refuses the close. The test of FDataModule lets an unbound window through, where
// DataModule would raise.
bool TPagesDlg::FormCloseQuery() {
  if (FDataModule) SettlePendingChange();
  return true;
}

// Does not settle changes, so FormCloseQuery has to have run before it.
void TPagesDlg::FormClose() {
  TRoutesDataModule::CloseTable(DataModule().RoutesTable());
  DataModule().CloseRoutesQuery();
  ComboBox->clear();
  ComboBox->clearEditText();
  DropTableButton->setEnabled(false);
}

}  // namespace varnak
