#include "planner/gtfs/GtfsImport.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/gtfs/Feed.h"
#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/FeedTowns.h"
#include "planner/gtfs/FeedWriter.h"
#include "planner/gtfs/RoutePlan.h"
#include "planner/gtfs/ServiceWeek.h"

namespace varnak {

namespace {

// A connection of the import's own, removed again when it ends.
class TImportConnection {
public:
  // Qt keeps connections by name for the whole process. The atomic counter gives each import its
  // own name even when several run on different threads.
  TImportConnection() : FName("varnak-gtfs-import-" + QString::number(Counter().fetchAndAddRelaxed(1))) {
    FDatabase = QSqlDatabase::addDatabase("QSQLITE", FName);
  }
  ~TImportConnection() {
    // The order matters: Qt wants no open connection or remaining QSqlDatabase copy when the name
    // is removed, so the member is first replaced by an empty one. Queries on the connection must
    // be gone by then too.
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }
  TImportConnection(const TImportConnection&) = delete;
  TImportConnection& operator=(const TImportConnection&) = delete;
  QSqlDatabase& Database() { return FDatabase; }

private:
  static QAtomicInt& Counter() {
    static QAtomicInt Value;
    return Value;
  }
  QString FName;
  QSqlDatabase FDatabase;
};

// The query ends with this function, so no unfinished result stays open on the connection.
void Pragma(QSqlDatabase& Database, const QString& Statement) {
  QSqlQuery Query(Database);
  if (!Query.exec(Statement)) RaiseDatabaseError("Setting up the import (" + Statement + ")", Query.lastError());
}

// Removes File unless Keep is called: the database file that an import
// created, or the new file that replaces the old one.
class TFileGuard {
public:
  // An empty name means that there is nothing to remove, which is also the state after Keep.
  explicit TFileGuard(QString File) : FFile(std::move(File)) {}
  ~TFileGuard() {
    if (!FFile.isEmpty()) QFile::remove(FFile);
  }
  TFileGuard(const TFileGuard&) = delete;
  TFileGuard& operator=(const TFileGuard&) = delete;
  void Keep() { FFile.clear(); }

private:
  QString FFile;
};

// Also used for a folder, which can be opened for reading only. The handle is closed before an
// error is raised.
void SyncFile(const QString& Path) {
  const int Handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY);
  const bool Synced = Handle >= 0 && ::fsync(Handle) == 0;
  if (Handle >= 0) ::close(Handle);
  if (!Synced) RaiseDatabaseError("The new database file " + Path + " cannot be written to disk");
}

// The name of the new file that a replacing import by process Process
// builds beside File.
QString NewFileName(const QString& File, qint64 Process) { return File + ".import-" + QString::number(Process); }

// Removes the new files that replacing imports killed before their end
// left beside File: those of the processes that no longer run.
void RemoveFilesOfEndedImports(const QString& File) {
  const QFileInfo Info(File);
  const QDir Folder = Info.absoluteDir();
  const QString Prefix = Info.fileName() + ".import-";
  for (const QString& Name : Folder.entryList({Prefix + "*"}, QDir::Files | QDir::System | QDir::Hidden)) {
    const QString Number = Name.mid(Prefix.size());
    bool IsNumber = !Number.isEmpty();
    for (const QChar Digit : Number) IsNumber = IsNumber && Digit >= '0' && Digit <= '9';
    const qint64 Process = IsNumber ? Number.toLongLong(&IsNumber) : 0;
    if (!IsNumber || Process <= 0 || Process > std::numeric_limits<pid_t>::max() || Process == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(Process), 0) != 0 && errno == ESRCH) QFile::remove(Folder.filePath(Name));
  }
}

// The old database while the new file takes its place. Taking its
// exclusive lock rolls a journal that an interrupted write left back into
// the old file, where it belongs, and keeps every other program from
// writing it, so that no journal of the old file appears until the new one
// is in place. A file that SQLite cannot lock (no database, or damaged) is
// not held; one that another program keeps locked is refused.
class TOldDatabaseHold {
public:
  explicit TOldDatabaseHold(const QString& File) {
    if (!QFileInfo::exists(File)) return;
    if (sqlite3_open_v2(QFile::encodeName(File).constData(), &FHandle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      return;
    // Closing must never remove a log by its name: by then the name is
    // the new file's.
    int Persist = 1;
    sqlite3_file_control(FHandle, "main", SQLITE_FCNTL_PERSIST_WAL, &Persist);
    sqlite3_busy_timeout(FHandle, LockMilliseconds);
    // A log that is copied back now leaves nothing of the old file to read.
    sqlite3_exec(FHandle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const int Code = sqlite3_exec(FHandle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) & 0xff;
    if (Code == SQLITE_BUSY || Code == SQLITE_LOCKED) {
      // A constructor that raises runs no destructor.
      sqlite3_close_v2(FHandle);
      RaiseDatabaseError("The database file " + File + " is locked by another program; nothing was imported");
    }
  }
  ~TOldDatabaseHold() { sqlite3_close_v2(FHandle); }
  TOldDatabaseHold(const TOldDatabaseHold&) = delete;
  TOldDatabaseHold& operator=(const TOldDatabaseHold&) = delete;

private:
  static constexpr int LockMilliseconds = 2000;
  sqlite3* FHandle = nullptr;
};

// Removes the old database's log file File + Suffix; false when it stays.
bool RemoveLog(const QString& File, const QString& Suffix) {
  return ::unlink(QFile::encodeName(File + Suffix).constData()) == 0 || errno == ENOENT;
}

void AddToDatabase(const QString& File, const TImportPlan& Plan, TImportProgress* Progress) {
  // Existence is asked before the file is opened, since opening may create it. A database that was
  // already there gives an empty guard and is not deleted on failure.
  TFileGuard Created(QFile::exists(File) ? QString() : File);
  {
    TImportConnection Connection;
    OpenDatabaseFile(Connection.Database(), File);
    // Comes before WritePlan, so a name clash is reported while nothing has been written.
    CheckRouteNamesFree(Connection.Database(), Plan);
    // The rollback journal stays, so the transaction is all or nothing.
    Pragma(Connection.Database(), "PRAGMA cache_size = -8192");
    WritePlan(Connection.Database(), Plan, Progress);
  }
  Created.Keep();
}

// The new file replaces File with nothing of the old file's logs left to
// apply to it: the old file's rollback journal (no longer needed once the
// old file is held) goes before the swap, its write-ahead log and
// shared-memory file (still the old file's data until the swap) after it.
void ReplaceDatabase(const QString& File, const TImportPlan& Plan, TImportProgress* Progress) {
  // The old file is opened to be held during the swap.
  RefuseNotRegularDatabase(File);
  const QString New = NewFileName(File, ::getpid());
  QFile::remove(New);
  TFileGuard Guard(New);
  {
    TImportConnection Connection;
    OpenDatabaseFile(Connection.Database(), New);
    // No journal: on any failure the new file is removed as a whole.
    Pragma(Connection.Database(), "PRAGMA journal_mode = OFF");
    Pragma(Connection.Database(), "PRAGMA synchronous = OFF");
    Pragma(Connection.Database(), "PRAGMA cache_size = -8192");
    WritePlan(Connection.Database(), Plan, Progress);
  }
  SyncFile(New);
  {
    const TOldDatabaseHold Old(File);
    if (!RemoveLog(File, "-journal"))
      RaiseDatabaseError("The old database's journal " + File + "-journal cannot be removed; nothing was imported");
    if (std::rename(QFile::encodeName(New).constData(), QFile::encodeName(File).constData()) != 0)
      RaiseDatabaseError("The new database file cannot replace " + File);
    Guard.Keep();
    for (const QString Suffix : {"-wal", "-shm"})
      if (!RemoveLog(File, Suffix))
        RaiseDatabaseError("The new database is in place, but the old one's log " + File + Suffix +
                           " cannot be removed; remove it before the database is opened");
  }
  SyncFile(QFileInfo(File).absolutePath());
}

// Raises EFeedError when Plan has no run: the database would gain routes
// without timetables, or with --replace lose every route.
void CheckRunsFound(const TImportPlan& Plan, const TFeed& Feed, const QDate& Week) {
  if (Plan.Runs != 0) return;
  QDate First, Last;
  FeedDates(Feed, First, Last);
  const QString Dates = First.isValid() ? "run from " + First.toString(Qt::ISODate) + " to " + Last.toString(Qt::ISODate)
                                        : QString("run on no date");
  throw EFeedError(("The feed gives no runs in the week of " + Week.toString(Qt::ISODate) + " to " +
                    Week.addDays(6).toString(Qt::ISODate) + " (its services " + Dates + "); nothing was imported")
                       .toStdString());
}

}  // namespace

// Week is a Monday, so six days later is the Sunday: 2026-01-05 to 2026-01-11.
QString TImportSummary::Text() const {
  QString Text = "Imported " + QString::number(Towns) + " towns, " + QString::number(Routes) + " routes, " +
                 QString::number(Runs) + " runs and " + QString::number(StopTimes) + " stop times for the week of " +
                 Week.toString(Qt::ISODate) + " to " + Week.addDays(6).toString(Qt::ISODate) + ".\n";
  if (Warnings.Total() == 0) return Text;
  return Text + "Warnings (" + QString::number(Warnings.Total()) + "):\n" + Warnings.Text();
}

TImportSummary ImportFeed(const QString& FeedPath, const QString& DatabaseDir, const TImportOptions& Options,
                          TImportProgress* Progress) {
  if (!(Options.MergeDistance >= 0)) RaiseFeedError(FeedPath, 0, "the merge distance must not be negative");
  if (Options.WeekOf) WeekMonday(*Options.WeekOf);
  TImportSummary Summary;
  TImportPlan Plan;
  {
    const TFeedArchive Archive(FeedPath, Options.EntryLimit);
    const TFeed Feed = ReadFeed(Archive, Summary.Warnings, Progress);
    Summary.Week = ImportWeek(Feed, Options.WeekOf, Options.Today);
    const TFeedTowns Towns = GroupTowns(Feed, Options.MergeDistance);
    Plan = PlanImport(Archive, Feed, Towns, ServiceDays(Feed, Summary.Week), Progress);
    Summary.Warnings.Append(Plan.Warnings);
    CheckRunsFound(Plan, Feed, Summary.Week);
  }
  if (!QDir().mkpath(DatabaseDir)) RaiseDatabaseError("The database folder " + DatabaseDir + " cannot be created");
  const QString File = QDir(DatabaseDir).filePath(DatabaseFileName);
  RemoveFilesOfEndedImports(File);
  if (Options.Replace)
    ReplaceDatabase(File, Plan, Progress);
  else
    AddToDatabase(File, Plan, Progress);
  Summary.Towns = Plan.Towns;
  Summary.Routes = Plan.Routes.size();
  Summary.Runs = Plan.Runs;
  Summary.StopTimes = Plan.StopTimes;
  return Summary;
}

}  // namespace varnak
