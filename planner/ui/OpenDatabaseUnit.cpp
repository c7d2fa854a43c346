/*
 * Builds the folder dialog in code with fixed positions and hands the chosen folder to the data
 * module on OK. Both buttons reach their handlers through ConnectHandler, while reject, which Qt
 * calls itself, wraps the cancel step in RunHandler. The place on the screen is worked out when
 * the dialog is shown, not in the constructor.
 */
#include "planner/ui/OpenDatabaseUnit.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "planner/data/DataMod.h"
#include "planner/ui/Application.h"
#include "planner/ui/DirectoryEdit.h"
#include "planner/ui/MessageService.h"
#include "planner/ui/WindowPlaces.h"

namespace varnak {

TOpenDatabaseDlg::TOpenDatabaseDlg(TRoutesDataModule& DataModule) : FDataModule(DataModule) {
  setWindowTitle(QStringLiteral("Open Database"));
  setFixedSize(462, 210);
  Bevel = new QFrame(this);
  Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel->setGeometry(8, 8, 446, 150);
  DirectoryLabel = new QLabel(QStringLiteral("Insert Directory where database is located"), this);
  DirectoryLabel->setGeometry(24, 40, 414, DirectoryLabel->sizeHint().height());
  OpenDataBaseEdit = new TDirectoryEdit(this);
  OpenDataBaseEdit->setGeometry(24, 72, 414, OpenDataBaseEdit->sizeHint().height());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setGeometry(292, 170, 80, 30);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(374, 170, 80, 30);
  ConnectHandler(OKBtn, &QPushButton::clicked, this, &TOpenDatabaseDlg::OKBtnClick);
  ConnectHandler(CancelBtn, &QPushButton::clicked, this, &TOpenDatabaseDlg::CancelBtnClick);
  // Needs OpenDataBaseEdit, so it comes after the widgets are made.
  FormCreate();
}

void TOpenDatabaseDlg::FormCreate() { OpenDataBaseEdit->SetText(FDataModule.GetDatabaseDir()); }

void TOpenDatabaseDlg::OKBtnClick() {
  const QString Dir = OpenDataBaseEdit->Text();
  if (!QFileInfo(Dir).isDir()) {
    MessageDlg(QStringLiteral("This directory does not exist"), TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
    return;
  }
  FDataModule.SetDatabaseDir(Dir);
  accept();
}

// Names the base's reject, since a plain call would enter the override below and come back here
// without end.
void TOpenDatabaseDlg::CancelBtnClick() { QDialog::reject(); }

void TOpenDatabaseDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous events come from the window system, for example after minimising; skipping them
  // leaves a dialog the user moved where it is.
  if (!Event->spontaneous()) CentreOnAnchorScreen(*this, FAnchor);
}

void TOpenDatabaseDlg::reject() {
  RunHandler([this] { CancelBtnClick(); });
}

}  // namespace varnak
