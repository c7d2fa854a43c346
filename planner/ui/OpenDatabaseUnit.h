#pragma once
// The open-database dialog: points the data module at an existing database
// folder.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace varnak {

class TDirectoryEdit;
class TRoutesDataModule;

class TOpenDatabaseDlg : public QDialog {
public:
  // DataModule must outlive the dialog. Fills the folder field once with the
  // data module's database folder (FormCreate).
  explicit TOpenDatabaseDlg(TRoutesDataModule& DataModule);

  void FormCreate();
  // The field's text, unchanged, when it names an existing folder (a file
  // does not count): SetDatabaseDir with it, then hides the dialog.
  // Otherwise the warning "This directory does not exist"; the dialog stays.
  // Errors of the data module reach the error box; the dialog stays then.
  virtual void OKBtnClick();
  // Hides the dialog; nothing else changes.
  void CancelBtnClick();
  // The window on whose screen the dialog is centred when shown: the main
  // window. Not owned; it must outlive the dialog or be unset (nullptr: the
  // primary screen).
  void SetAnchorWindow(const QWidget* Anchor) noexcept { FAnchor = Anchor; }

  QFrame* Bevel;
  QLabel* DirectoryLabel;
  TDirectoryEdit* OpenDataBaseEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

protected:
  // Escape and the title bar's close button cancel.
  void reject() override;
  void showEvent(QShowEvent* Event) override;

  TRoutesDataModule& FDataModule;

private:
  const QWidget* FAnchor = nullptr;
};

}  // namespace varnak
