#pragma once
// The new-database dialog: the open-database dialog for a folder in which an
// empty database is made, the folder created on request.

#include "planner/ui/OpenDatabaseUnit.h"

namespace varnak {

class TNewDatabaseDlg : public TOpenDatabaseDlg {
public:
  // DataModule must outlive the dialog.
  explicit TNewDatabaseDlg(TRoutesDataModule& DataModule);

  // Empties the folder field that the inherited FormCreate filled (the
  // base constructor ran it): a new database is made in a folder the user
  // names, never in the open database's folder by default, nor in the
  // start-up one. Then lets the folder chooser create folders. What the user
  // types stays for the next showing.
  void FormCreate();
  // An existing folder: SetDatabaseDir, CreateDatabase (which asks before
  // replacing a database), then hides the dialog. Otherwise asks "This
  // directory does not exist. Do you want to create it?": No keeps the
  // dialog open; Yes creates the folder (one level) and starts over, or
  // tells "Could not create directory" and keeps the dialog open.
  void OKBtnClick() override;
};

}  // namespace varnak
