#include "planner/ui/Program.h"

#include <QApplication>
#include <QFileInfo>

#include "planner/data/DataMod.h"
#include "planner/ui/Application.h"
#include "planner/data/DemoDatabase.h"
#include "planner/ui/EditRoute.h"
#include "planner/ui/MainUnit.h"
#include "planner/ui/NewDatabase.h"
#include "planner/ui/OpenDatabaseUnit.h"
#include "planner/ui/Search.h"
#include "planner/ui/WizardUnit.h"

namespace varnak {
namespace {

void CreateDemoDatabaseIfMissing(TRoutesDataModule& DataModule) {
  const QString Dir = DataModule.GetDatabaseDir();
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
  MainForm = std::make_unique<TMainForm>(*this);
  PagesDlg = std::make_unique<TPagesDlg>();
  RoutesDataModule = std::make_unique<TRoutesDataModule>(SettingsPath, FQuestions);
  if (FirstStart) CreateDemoDatabaseIfMissing(*RoutesDataModule);
  PagesDlg->SetDataModule(*RoutesDataModule);
  OpenDatabaseDlg = std::make_unique<TOpenDatabaseDlg>(*RoutesDataModule);
  NewRouteWizard = std::make_unique<TNewRouteWizard>(*RoutesDataModule);
  NewDatabaseDlg = std::make_unique<TNewDatabaseDlg>(*RoutesDataModule);
  SearchForm = std::make_unique<TSearchForm>(*RoutesDataModule);
}

TProgram::~TProgram() = default;

int TProgram::Run() {
  MainForm->show();
  return QApplication::exec();
}

}  // namespace varnak
