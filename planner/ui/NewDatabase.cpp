/*
 * Relabels the inherited dialog and replaces its OK step, which for a missing folder creates it
 * and then calls itself to make the database there.
 */
#include "planner/ui/NewDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "planner/data/DataMod.h"
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/MessageService.h"

namespace varnak {

TNewDatabaseDlg::TNewDatabaseDlg(TRoutesDataModule& DataModule) : TOpenDatabaseDlg(DataModule) {
  setWindowTitle(QStringLiteral("New Database"));
  DirectoryLabel->setText(QStringLiteral("Insert directory where database must be created"));
  FormCreate();
}

void TNewDatabaseDlg::FormCreate() {
  OpenDataBaseEdit->SetText(QString());
  OpenDataBaseEdit->SetAllowCreate(true);
}

void TNewDatabaseDlg::OKBtnClick() {
  const QString Dir = OpenDataBaseEdit->Text();
  if (QFileInfo(Dir).isDir()) {
    // CreateDatabase takes no path, so the folder must be set first; accept comes last, so an
    // exception keeps the dialog open.
    FDataModule.SetDatabaseDir(Dir);
    FDataModule.CreateDatabase();
    accept();
    return;
  }
  if (MessageDlg(QStringLiteral("This directory does not exist. Do you want to create it?"),
                 TMsgDlgType::mtInformation, TMsgDlgButtons::mbYesNo) != TModalResult::mrYes)
    return;
  // An empty field also gets here, and is refused before mkdir.
  if (Dir.isEmpty() || !QDir().mkdir(Dir)) {
    MessageDlg(QStringLiteral("Could not create directory"), TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
    return;
  }
  OKBtnClick();
}

}  // namespace varnak
