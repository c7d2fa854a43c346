#include "planner/gtfs/GtfsImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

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
  TImportConnection() : FName("varnak-gtfs-import-" + QString::number(Counter().fetchAndAddRelaxed(1))) {
    FDatabase = QSqlDatabase::addDatabase("QSQLITE", FName);
  }
  ~TImportConnection() {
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

void Pragma(QSqlDatabase& Database, const QString& Statement) {
  QSqlQuery Query(Database);
  if (!Query.exec(Statement)) RaiseDatabaseError("Setting up the import (" + Statement + ")", Query.lastError());
}

// Removes File unless Keep is called: the database file that an import
// created, or the new file that replaces the old one.
class TFileGuard {
public:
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

void SyncFile(const QString& Path) {
  const int Handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY);
  const bool Synced = Handle >= 0 && ::fsync(Handle) == 0;
  if (Handle >= 0) ::close(Handle);
  if (!Synced) RaiseDatabaseError("The new database file " + Path + " cannot be written to disk");
}

void AddToDatabase(const QString& File, const TImportPlan& Plan, TImportProgress* Progress) {
  TFileGuard Created(QFile::exists(File) ? QString() : File);
  {
    TImportConnection Connection;
    OpenDatabaseFile(Connection.Database(), File);
    CheckRouteNamesFree(Connection.Database(), Plan);
    // The rollback journal stays, so the transaction is all or nothing.
    Pragma(Connection.Database(), "PRAGMA cache_size = -8192");
    WritePlan(Connection.Database(), Plan, Progress);
  }
  Created.Keep();
}

void ReplaceDatabase(const QString& File, const TImportPlan& Plan, TImportProgress* Progress) {
  const QString New = File + ".import-" + QString::number(::getpid());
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
  if (std::rename(QFile::encodeName(New).constData(), QFile::encodeName(File).constData()) != 0)
    RaiseDatabaseError("The new database file cannot replace " + File);
  Guard.Keep();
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
