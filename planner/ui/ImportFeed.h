#pragma once
// The import of a GTFS feed from the main window: a modal progress window
// that names the file being read, the rows read and the routes written, and
// that can cancel. The import runs on a worker thread with a connection of
// its own (planner/gtfs/GtfsImport.h); a cancel or a failure leaves the
// database exactly as it was.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace varnak {

class TImportFeedDlg : public QDialog {
public:
  explicit TImportFeedDlg(QWidget* Parent);
  // Cancels a running import and waits for its thread.
  ~TImportFeedDlg() override;
  TImportFeedDlg(const TImportFeedDlg&) = delete;
  TImportFeedDlg& operator=(const TImportFeedDlg&) = delete;

  // Starts importing Feed into the database folder DatabaseDir and shows
  // the window. When the import ends the window hides, the summary (with
  // its warnings), the error or the cancel is told through MessageDlg, and
  // then, unless it failed, Imported runs. REQUIRES: no import is running
  // (raises quillet::Exception).
  void Start(const QString& Feed, const QString& DatabaseDir, std::function<void()> Imported);
  // Asks the running import to stop; it ends at its next report.
  void CancelButtonClick();
  bool QueryRunning() const noexcept;

  QLabel* FileLabel;
  QLabel* RowsLabel;
  QLabel* RoutesLabel;
  QProgressBar* ProgressBar;
  QPushButton* CancelButton;

protected:
  // Closing the window by its title bar cancels as the button does.
  void reject() override;

private:
  struct TShared;
  void ShowProgress();
  void ImportEnded();

  std::shared_ptr<TShared> FShared;
  QThread* FThread = nullptr;
  QTimer* FTimer;
  std::function<void()> FImported;
};

}  // namespace varnak
