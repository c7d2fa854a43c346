#include "planner/server/ModelSearch.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <optional>
#include <unordered_map>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/ModelStore.h"
#include "planner/data/ModelTowns.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/timetable/ModelAnswer.h"

namespace varnak {

namespace {

// A connection named uniquely in the process, removed when it is destroyed.
class TOwnConnection {
public:
  TOwnConnection() : FName(QString("varnak-server-%1").arg(++Count)) {
    FDatabase = QSqlDatabase::addDatabase("QSQLITE", FName);
  }
  ~TOwnConnection() {
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }
  TOwnConnection(const TOwnConnection&) = delete;
  TOwnConnection& operator=(const TOwnConnection&) = delete;
  QSqlDatabase& Database() noexcept { return FDatabase; }

private:
  static inline std::atomic<int> Count{0};
  QString FName;
  QSqlDatabase FDatabase;
};

// Which file a path names: its device and inode, or none when the path
// names no file now.
using TFileIdentity = std::optional<std::pair<dev_t, ino_t>>;

TFileIdentity IdentityOf(const QString& FileName) {
  struct stat Status {};
  if (::stat(QFile::encodeName(FileName).constData(), &Status) != 0) return std::nullopt;
  return std::pair{Status.st_dev, Status.st_ino};
}

// A connection, for reading only, on the file at a path for as long as the
// path names that file: when another file is put in its place (renamed over
// it, or copied in after it was removed), the connection is opened again on
// the new one. While the path names no file, it stays on the old.
class TFollowingConnection {
public:
  explicit TFollowingConnection(const QString& DatabaseFile) : FDatabaseFile(DatabaseFile) {}
  // Opens the connection, or opens it again when the path names a new file;
  // true when it did, which closes every query on the connection first.
  // Raises EDatabaseError when the file cannot be read; the connection is
  // closed then.
  bool Follow() {
    QSqlDatabase& Database = FConnection.Database();
    const TFileIdentity Now = IdentityOf(FDatabaseFile);
    if (Database.isOpen() && (!Now || Now == FOpened)) return false;
    // The old file's connection ends before the new one begins, so that no
    // state of the old file (its log, its shared memory) is in use beside
    // the new.
    Database.close();
    // Taken before opening: a file put in meanwhile is followed next time.
    FOpened = Now;
    OpenDatabaseFile(Database, FDatabaseFile, TDatabaseAccess::ReadOnly);
    return true;
  }
  QSqlDatabase& Database() noexcept { return FConnection.Database(); }
  const QString& DatabaseFile() const noexcept { return FDatabaseFile; }

private:
  QString FDatabaseFile;
  TOwnConnection FConnection;
  TFileIdentity FOpened;
};

// A thread's own connection on one database file, through which it sees
// whether another connection committed since it last looked.
class TWatch {
public:
  explicit TWatch(const QString& DatabaseFile) : FConnection(DatabaseFile) {}
  // PRAGMA data_version of the connection, opened first when needed and
  // again on a new file at the path. Raises EDatabaseError when the
  // database cannot be read.
  qlonglong DataVersion() {
    if (FConnection.Follow()) {
      FQuery = QSqlQuery(FConnection.Database());
      FQuery.prepare("PRAGMA data_version");
      Checked = -1;  // a new connection counts anew
    }
    if (!FQuery.exec() || !FQuery.next())
      RaiseDatabaseError("Reading the state of " + FConnection.DatabaseFile(), FQuery.lastError());
    const qlonglong Version = FQuery.value(0).toLongLong();
    FQuery.finish();
    return Version;
  }
  // The data version at the last check through the keeper; -1 before.
  qlonglong Checked = -1;

private:
  TFollowingConnection FConnection;
  QSqlQuery FQuery;
};

// The calling thread's search state, for every model it searches.
TEarliestArrival& ThreadSearch() {
  thread_local TEarliestArrival Search;
  return Search;
}

std::shared_ptr<const TTownList> TownsOf(const TTimetableModel& Model) {
  auto Towns = std::make_shared<TTownList>();
  Towns->reserve(Model.TownCount());
  for (TTownNumber Town{0}; Town < Model.TownCount(); ++Town) Towns->emplace_back(Model.TownName(Town));
  return Towns;
}

// A number never handed out before in this process.
std::uint64_t NewKey() {
  static std::atomic<std::uint64_t> Last{0};
  return ++Last;
}

}  // namespace

TModelSearch::TModelSearch(const QString& Folder)
    : FDatabaseFile(QDir(Folder).filePath(DatabaseFileName)), FKey(NewKey()), FKeeper([this] { Keep(); }) {}

TModelSearch::~TModelSearch() {
  {
    const std::lock_guard Lock(FMutex);
    FStopping = true;
  }
  FAsked.notify_one();
  FKeeper.join();
}

void TModelSearch::Keep() {
  TFollowingConnection Connection(FDatabaseFile);
  TModelStore& Store = TModelStore::ForFile(FDatabaseFile);
  std::unique_lock Lock(FMutex);
  for (;;) {
    FAsked.wait(Lock, [this] { return FStopping || FAskedCount > FCheckedCount; });
    if (FStopping) return;
    const std::uint64_t Covered = FAskedCount;
    const TModelPointer Held = FVersion.Model;
    Lock.unlock();
    TVersion Version;
    std::exception_ptr Error;
    try {
      // What the store saw through the connection was of the old file.
      if (Connection.Follow()) Store.Forget();
      Version.Model = Store.Current(Connection.Database());
      if (Version.Model != Held) {
        Version.Towns = TownsOf(*Version.Model);
        Version.Matcher = std::make_shared<const TTownMatcher>(TownMatcherOf(*Version.Model));
      }
    } catch (...) {
      Error = std::current_exception();
    }
    Lock.lock();
    if (!Error && Version.Model != Held) FVersion = std::move(Version);
    FError = Error;
    FCheckedCount = Covered;
    FChecked.notify_all();
  }
}

TModelSearch::TVersion TModelSearch::Current() {
  std::unique_lock Lock(FMutex);
  const std::uint64_t Mine = ++FAskedCount;
  FAsked.notify_one();
  FChecked.wait(Lock, [this, Mine] { return FCheckedCount >= Mine; });
  if (FError) std::rethrow_exception(FError);
  return FVersion;
}

TModelSearch::TVersion TModelSearch::Fresh() {
  thread_local std::unordered_map<std::uint64_t, std::unique_ptr<TWatch>> Watches;
  std::unique_ptr<TWatch>& Watch = Watches[FKey];
  if (Watch == nullptr) Watch = std::make_unique<TWatch>(FDatabaseFile);
  const qlonglong DataVersion = Watch->DataVersion();
  if (DataVersion == Watch->Checked) {
    // No commit since the keeper's check that began after this thread's
    // last look: the version held (or a newer one) is current.
    const std::lock_guard Lock(FMutex);
    return FVersion;
  }
  TVersion Version = Current();
  Watch->Checked = DataVersion;
  return Version;
}

std::shared_ptr<const TTownList> TModelSearch::GetTowns() { return Fresh().Towns; }

TServedAnswer TModelSearch::Answer(const TQuestion& Question) {
  const TVersion Version = Fresh();
  const TTimetableModel& Model = *Version.Model;
  const auto From = static_cast<TTownNumber>(FindTownOrRaise<EUnknownTown>(*Version.Matcher, Question.Departure));
  const auto To = static_cast<TTownNumber>(FindTownOrRaise<EUnknownTown>(*Version.Matcher, Question.Arrival));
  return {FastestAnswer(Model, ThreadSearch().Search(Model, From, To, Question.Time, Question.Day)),
          Version.Towns};
}

}  // namespace varnak
