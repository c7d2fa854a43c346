/*
 * Runs a feed import on a worker thread while a modal window shows how far it has come. Start
 * makes a fresh TShared, hands it to the worker and starts a timer; the worker writes its progress
 * there and ShowProgress reads it at each tick. Cancelling only sets a flag, which the worker
 * meets at its next report and answers by throwing. When the thread has finished, ImportEnded
 * hides the window and tells the summary, the cancel or the error.
 */
#include "planner/ui/ImportFeed.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <optional>

#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/GtfsImport.h"
#include "planner/gtfs/ImportProgress.h"
#include "planner/ui/Application.h"
#include "planner/ui/MessageService.h"

namespace varnak {

namespace {

constexpr int RefreshMilliseconds = 100;
const QString CancelledText = "The import was cancelled; the database is unchanged.";

}  // namespace

// What the worker and the window share: the progress the worker reports
// and the window shows, the cancel the window asks for, and the outcome.
struct TImportFeedDlg::TShared final : TImportProgress {
  std::mutex Lock;
  QString File;
  std::atomic<std::uint64_t> Rows{0};
  std::atomic<int> Written{0}, Total{0};
  std::atomic<bool> Cancel{false};
  // Set by the worker before it ends, read by the window after.
  std::optional<TImportSummary> Summary;
  std::exception_ptr Error;

  // Called first in each report, so a cancel unwinds ImportFeed from inside; the worker's
  // catch-all then keeps the exception in Error.
  void Check() const {
    if (Cancel.load()) throw EImportCancelled(CancelledText.toStdString());
  }
  void FileStarted(const QString& Name, std::uint64_t) override {
    Check();
    std::lock_guard<std::mutex> Guard(Lock);
    File = Name;
    Rows = 0;
  }
  void RowsRead(std::uint64_t Count) override {
    Check();
    Rows = Count;
  }
  void RoutesWritten(int Count, int Of) override {
    Check();
    Written = Count;
    Total = Of;
  }
};

TImportFeedDlg::TImportFeedDlg(QWidget* Parent) : QDialog(Parent), FTimer(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Import GTFS Feed"));
  setModal(true);
  auto* Layout = new QVBoxLayout(this);
  FileLabel = new QLabel(this);
  RowsLabel = new QLabel(this);
  RoutesLabel = new QLabel(this);
  ProgressBar = new QProgressBar(this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QWidget* Widget : {static_cast<QWidget*>(FileLabel), static_cast<QWidget*>(RowsLabel),
                          static_cast<QWidget*>(RoutesLabel), static_cast<QWidget*>(ProgressBar)})
    Layout->addWidget(Widget);
  Layout->addWidget(CancelButton, 0, Qt::AlignRight);
  setMinimumWidth(360);
  ConnectHandler(CancelButton, &QPushButton::clicked, this, &TImportFeedDlg::CancelButtonClick);
  FTimer->setInterval(RefreshMilliseconds);
  ConnectHandler(FTimer, &QTimer::timeout, this, &TImportFeedDlg::ShowProgress);
}

TImportFeedDlg::~TImportFeedDlg() {
  if (FThread == nullptr) return;
  // The flag must be set before the wait; without it the destructor would block for the whole rest
  // of the import.
  FShared->Cancel = true;
  FThread->wait();
}

bool TImportFeedDlg::QueryRunning() const noexcept { return FThread != nullptr; }

void TImportFeedDlg::Start(const QString& Feed, const QString& DatabaseDir, std::function<void()> Imported) {
  if (FThread != nullptr) throw quillet::Exception("An import is already running");
  FShared = std::make_shared<TShared>();
  FImported = std::move(Imported);
  // The lambda holds its own reference to the shared state and copies of both paths, so it uses
  // nothing that belongs to the window. An exception that left the thread's function would end the
  // program, hence the catch of everything.
  FThread = QThread::create([Shared = FShared, Feed, DatabaseDir] {
    try {
      Shared->Summary = ImportFeed(Feed, DatabaseDir, TImportOptions{}, Shared.get());
    } catch (...) {
      Shared->Error = std::current_exception();
    }
  });
  ConnectHandler(FThread, &QThread::finished, this, &TImportFeedDlg::ImportEnded);
  CancelButton->setEnabled(true);
  // File is still empty here, so the label reads "Opening the feed…" and replaces a "Cancelling…"
  // left by an earlier import.
  ShowProgress();
  FThread->start();
  FTimer->start();
  show();
}

void TImportFeedDlg::CancelButtonClick() {
  if (FShared == nullptr) return;
  FShared->Cancel = true;
  CancelButton->setEnabled(false);
  FileLabel->setText(QStringLiteral("Cancelling…"));
}

void TImportFeedDlg::reject() { CancelButtonClick(); }

void TImportFeedDlg::ShowProgress() {
  // The timer keeps ticking after a cancel; without this return the next tick would overwrite
  // "Cancelling…" with the file name.
  if (FShared->Cancel) return;
  QString File;
  {
    std::lock_guard<std::mutex> Guard(FShared->Lock);
    File = FShared->File;
  }
  FileLabel->setText(File.isEmpty() ? QStringLiteral("Opening the feed…") : "Reading " + File);
  RowsLabel->setText("Rows read: " + QString::number(FShared->Rows.load()));
  const int Total = FShared->Total, Written = FShared->Written;
  RoutesLabel->setText("Routes written: " + QString::number(Written) + (Total > 0 ? " of " + QString::number(Total) : QString()));
  // Busy until the routes are known, then the share written.
  ProgressBar->setRange(0, Total);
  ProgressBar->setValue(Written);
}

void TImportFeedDlg::ImportEnded() {
  FTimer->stop();
  // The finished signal comes while the thread is still winding up, and destroying a running
  // QThread aborts the program, so the wait must precede the delete.
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  hide();
  // With FShared emptied, CancelButtonClick finds null and returns; the local pointer keeps the
  // outcome alive for the messages below.
  const std::shared_ptr<TShared> Shared = std::move(FShared);
  if (Shared->Error) {
    // A cancel is told; every other error reaches the standard error box.
    try {
      std::rethrow_exception(Shared->Error);
    } catch (const EImportCancelled& Cancelled) {
      MessageDlg(QString::fromStdString(Cancelled.what()), TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
      return;
    }
  }
  // Reached only when Error is empty, which means the worker's assignment to Summary was
  // completed.
  MessageDlg(Shared->Summary->Text().trimmed(), TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
  if (FImported) FImported();
}

}  // namespace varnak
