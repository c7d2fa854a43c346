/*
 * Builds the program's windows and data module, links them, and carries window places and search
 * state between the settings and the windows. The constructor creates the objects in an order
 * their dependencies require and ends with ArrangeWindows; Run then shows the main window and
 * enters the event loop. The destructor stores the state while the windows and the data module
 * still exist.
 */
#include "planner/ui/Program.h"

#include <QApplication>
#include <QFileInfo>
#include <QtDebug>
#include <vector>

#include "planner/data/DataMod.h"
#include "planner/data/Settings.h"
#include "planner/ui/Application.h"
#include "planner/data/DemoDatabase.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/OpenDatabaseUnit.h"
#include "planner/ui/Search.h"
#include "planner/ui/WindowPlaces.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {
namespace {

void CreateDemoDatabaseIfMissing(TRoutesDataModule& DataModule) {
  const QString Dir = DataModule.GetDatabaseDir();
  // Anything at the path stops the creation, a plain file as well as a folder.
  if (QFileInfo::exists(Dir)) return;
  RunHandler([&] {
    CreateDemoDatabase(Dir);
    DataModule.SetDatabaseDir(Dir);
  });
}

}  // namespace

TProgram::TProgram(const QString& SettingsPath) {
  // Only the first start, which has no settings yet, gets the demo routes: a
  // configured folder that is missing (an unplugged drive, a renamed folder)
  // is reported when it is first used, never filled.
  const bool FirstStart = !QFileInfo::exists(SettingsPath);
  // The main window receives the program while the other six pointers are still null, so its
  // constructor must not reach through them.
  MainForm = std::make_unique<TMainForm>(*this);
  PagesDlg = std::make_unique<TPagesDlg>();
  RoutesDataModule = std::make_unique<TRoutesDataModule>(SettingsPath, FQuestions);
  // Runs before the two database dialogs are made, because each copies the database folder into
  // its field once, on construction.
  if (FirstStart) CreateDemoDatabaseIfMissing(*RoutesDataModule);
  // PagesDlg is older than the data module and so gets it here instead of through its constructor.
  PagesDlg->SetDataModule(*RoutesDataModule);
  OpenDatabaseDlg = std::make_unique<TOpenDatabaseDlg>(*RoutesDataModule);
  NewRouteWizard = std::make_unique<TNewRouteWizard>(*RoutesDataModule);
  NewDatabaseDlg = std::make_unique<TNewDatabaseDlg>(*RoutesDataModule);
  SearchForm = std::make_unique<TSearchForm>(*RoutesDataModule);
  ArrangeWindows();
}

TProgram::~TProgram() {
  // The listener uses MainForm through this, so it is removed before anything is torn down.
  RoutesDataModule->RemoveChangeListener(FChangeListener);
  // An exception that leaves a destructor ends the process, so a failure to store is only logged.
  try {
    StorePlaces();
  } catch (const std::exception& Error) {
    qWarning("%s", Error.what());
  }
}

namespace {

const QString MainFormKey = QStringLiteral("MainForm");

// The windows whose places the settings keep, by key. The two database
// dialogs have a fixed size and are centred whenever shown: nothing of
// theirs is worth keeping.
std::vector<std::pair<QString, TForm*>> KeptForms(TProgram& Program) {
  return {{QStringLiteral("PagesDlg"), Program.PagesDlg.get()},
          {QStringLiteral("NewRouteWizard"), Program.NewRouteWizard.get()},
          {QStringLiteral("SearchForm"), Program.SearchForm.get()}};
}

}  // namespace

void TProgram::ArrangeWindows() {
  const QWidget* Anchor = MainForm.get();
  // The casts give the list one element type, which a braced list in a range-for needs.
  for (TForm* Form : {static_cast<TForm*>(PagesDlg.get()), static_cast<TForm*>(NewRouteWizard.get()),
                      static_cast<TForm*>(SearchForm.get())})
    Form->SetAnchorWindow(Anchor);
  OpenDatabaseDlg->SetAnchorWindow(Anchor);
  NewDatabaseDlg->SetAnchorWindow(Anchor);
  RestorePlaces();
  SearchForm->RestoreState(RoutesDataModule->GetSettings());
  MainForm->ShowDatabaseDir(RoutesDataModule->GetDatabaseDir());
  FChangeListener = RoutesDataModule->AddChangeListener(
      [this] { MainForm->ShowDatabaseDir(RoutesDataModule->GetDatabaseDir()); });
}

void TProgram::RestorePlaces() {
  const TSettingsFile& Settings = RoutesDataModule->GetSettings();
  if (const auto Place = ReadWindowPlace(Settings, MainFormKey)) {
    // Only the corner of the stored place is used; the main window's stored size is not applied.
    MainForm->move(Place->topLeft());
    KeepOnScreen(*MainForm, nullptr);
  }
  for (const auto& [Key, Form] : KeptForms(*this))
    if (const auto Place = ReadWindowPlace(Settings, Key)) Form->RestorePlace(*Place);
}

void TProgram::StorePlaces() {
  TSettingsFile& Settings = RoutesDataModule->GetSettings();
  // Qt sets this attribute once a widget has been explicitly shown or hidden. If Run was never
  // called, the place already in the settings is kept.
  if (MainForm->testAttribute(Qt::WA_WState_ExplicitShowHide)) WriteWindowPlace(Settings, MainFormKey, *MainForm);
  // Likewise, a form that was never placed does not overwrite its stored entry.
  for (const auto& [Key, Form] : KeptForms(*this))
    if (Form->WasPlaced()) WriteWindowPlace(Settings, Key, *Form);
  SearchForm->StoreState(Settings);
}

int TProgram::Run() {
  MainForm->show();
  return QApplication::exec();
}

}  // namespace varnak
