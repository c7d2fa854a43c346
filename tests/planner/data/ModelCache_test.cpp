// The model cache beside a database: written on the first build, read
// while the database stays as it was, rebuilt after any change of the
// database, and never trusted when it is damaged, of another format or of
// another database. Real SQLite files in temporary folders.
#include "planner/data/ModelCache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "planner/data/ModelBuilder.h"
#include "planner/data/Transaction.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

QByteArray ReadFile(const QString& Path) {
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
  return File.readAll();
}

// A new file each time: rewriting a file in place makes some file systems
// flush it to disk on closing, which would make the loops below crawl.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile::remove(Path);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Path.toStdString();
  ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// Every array of Model as bytes, and its stop times.
std::vector<std::string> Contents(const TTimetableModel& Model) {
  std::vector<std::string> Arrays;
  TModelView::ForEachArray(Model.Arrays(), [&](const char* Name, const auto& Array) {
    Arrays.push_back(std::string(Name) + ":" +
                     std::string(reinterpret_cast<const char*>(Array.data()), Array.size_bytes()));
  });
  Arrays.push_back("StopTimes:" + std::to_string(Model.StopTimes()));
  return Arrays;
}

// Runs SQL on the database file through a connection of its own, as
// another program would.
void ExecElsewhere(const QString& DatabaseFile, const char* Statement) {
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile.toUtf8().constData(), &Other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(Other, Statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(Other);
  sqlite3_close(Other);
}

class ModelCache : public DataModFixture {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
    Route("North", {"A", "B", "C"}, {"n1|mtwhf|08:00|08:20|08:40", "n2||09:00|-|09:50"});
    Route("South", {"C", "B", "A"}, {"s1||10:00|10:15|10:30"});
  }
  QString CacheFile() const { return Folder.filePath(ModelCacheFileName); }
  TCachedModel Load() { return CachedTimetableModel(Module->Database(), DatabaseFile()); }
  TModelPointer Read(QString* Why = nullptr) {
    return ReadModelCache(CacheFile(), ReadDatabaseStamp(DatabaseFile()), Why);
  }
  // The files of the folder but the database and its settings.
  QStringList OtherFiles() const {
    QStringList Files = QDir(Folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    Files.removeAll("timetable.sqlite");
    Files.removeAll("config");
    return Files;
  }
};

TEST_F(ModelCache, WrittenOnceThenReadWhileTheDatabaseStaysAsItWas) {
  const TCachedModel First = Load();
  ASSERT_EQ(First.Source, TModelSource::BuiltAndCached) << First.WriteProblem.toStdString();
  EXPECT_EQ(OtherFiles(), QStringList{ModelCacheFileName});
  const QDateTime Written = QFileInfo(CacheFile()).lastModified();
  for (int Round = 0; Round < 2; ++Round) {
    const TCachedModel Again = Load();
    ASSERT_EQ(Again.Source, TModelSource::Cache) << Again.Miss.toStdString();
    EXPECT_EQ(Contents(*Again.Model), Contents(*First.Model));
  }
  EXPECT_EQ(QFileInfo(CacheFile()).lastModified(), Written);
  // The model read answers as the built one.
  const TModelPointer Cached = Load().Model;
  TEarliestArrival Search;
  const auto& Legs = Search.Search(*Cached, *Cached->FindTown("A"), *Cached->FindTown("C"), 7 * 60, 'm');
  ASSERT_EQ(Legs.size(), 1u);
  EXPECT_EQ(Cached->VehicleText(Legs[0].Vehicle), "n1");
  EXPECT_EQ(Legs[0].Arrival, 8 * 60 + 40);
}

// Each change of the database, by this connection or another program,
// makes the cache stale; the model is rebuilt, shows the change, and is
// cached for the next reader.
struct TChange {
  const char* Name;
  void (*Make)(TRoutesDataModule& Module, const QString& DatabaseFile);
  // The runs of the model afterwards.
  std::uint32_t Runs;
};

void PrintTo(const TChange& Change, std::ostream* Stream) { *Stream << Change.Name; }

class ModelCacheChange : public ModelCache, public testing::WithParamInterface<TChange> {};

TEST_P(ModelCacheChange, RebuildsTheModel) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  GetParam().Make(*Module, DatabaseFile());
  const TCachedModel After = Load();
  EXPECT_EQ(After.Source, TModelSource::BuiltAndCached) << After.WriteProblem.toStdString();
  EXPECT_EQ(After.Model->RunCount(), GetParam().Runs);
  EXPECT_EQ(Load().Source, TModelSource::Cache);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ModelCacheChange,
    testing::Values(
        TChange{"RunAddedHere",
                [](TRoutesDataModule& Module, const QString&) {
                  ExecStatement(Module.Database(), "adding a run",
                                "INSERT INTO North VALUES ('n3', '11:00', '11:20', '11:40', NULL, NULL)");
                },
                4},
        TChange{"RunAddedByAnotherProgram",
                [](TRoutesDataModule&, const QString& File) {
                  ExecElsewhere(File, "INSERT INTO North VALUES ('n3', '11:00', '11:20', '11:40', NULL, NULL)");
                },
                4},
        TChange{"RunsDeletedByAnotherProgram",
                [](TRoutesDataModule&, const QString& File) { ExecElsewhere(File, "DELETE FROM South"); }, 2},
        // A table of no route: only the schema changes.
        TChange{"SchemaChangedByAnotherProgram",
                [](TRoutesDataModule&, const QString& File) { ExecElsewhere(File, "CREATE TABLE Notes (x)"); }, 3},
        // Another file of the same contents put in place of the database.
        TChange{"DatabaseReplacedByACopy",
                [](TRoutesDataModule&, const QString& File) {
                  ASSERT_TRUE(QFile::copy(File, File + ".copy"));
                  ASSERT_EQ(std::rename((File + ".copy").toUtf8().constData(), File.toUtf8().constData()), 0);
                },
                3}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// In write-ahead-log mode a commit goes to the log only, and the database
// file stays as it was until a checkpoint.
TEST_F(ModelCache, ChangeInTheWriteAheadLogIsSeen) {
  sqlite3* Keeper = nullptr;  // keeps the log from being checkpointed away
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Keeper), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Keeper, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  ASSERT_EQ(Load().Source, TModelSource::Cache);
  const QFileInfo Before(DatabaseFile());
  ExecElsewhere(DatabaseFile(), "INSERT INTO North VALUES ('n3', '11:00', '11:20', '11:40', NULL, NULL)");
  const QFileInfo After(DatabaseFile());
  EXPECT_EQ(After.lastModified(), Before.lastModified());
  EXPECT_EQ(After.size(), Before.size());
  const TCachedModel Changed = Load();
  EXPECT_EQ(Changed.Source, TModelSource::BuiltAndCached);
  EXPECT_EQ(Changed.Model->RunCount(), 4u);
  sqlite3_close(Keeper);
}

TEST_F(ModelCache, EveryCutOffCacheIsRefused) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Whole = ReadFile(CacheFile());
  ASSERT_GT(Whole.size(), 512);
  const TDatabaseStamp Stamp = ReadDatabaseStamp(DatabaseFile());
  const QString Cut = Folder.filePath("cut.model");
  for (qsizetype Size = 0; Size < Whole.size(); ++Size) {
    WriteFile(Cut, Whole.left(Size));
    QString Why;
    EXPECT_EQ(ReadModelCache(Cut, Stamp, &Why), nullptr) << "cut at " << Size;
    EXPECT_FALSE(Why.isEmpty());
  }
  WriteFile(Cut, Whole);
  EXPECT_NE(ReadModelCache(Cut, Stamp), nullptr);
}

TEST_F(ModelCache, EveryChangedByteIsFound) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Whole = ReadFile(CacheFile());
  const TDatabaseStamp Stamp = ReadDatabaseStamp(DatabaseFile());
  const QString Changed = Folder.filePath("changed.model");
  for (qsizetype At = 0; At < Whole.size(); ++At)
    for (const char Flip : {'\x01', '\x80'}) {
      QByteArray Bytes = Whole;
      Bytes[At] = static_cast<char>(Bytes[At] ^ Flip);
      WriteFile(Changed, Bytes);
      EXPECT_EQ(ReadModelCache(Changed, Stamp), nullptr) << "byte " << At << " ^ " << int(Flip);
    }
}

TEST_F(ModelCache, DamagedCacheIsRebuiltAndReplaced) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Whole = ReadFile(CacheFile());
  QByteArray Damaged = Whole;
  Damaged[Damaged.size() - 1] = static_cast<char>(Damaged[Damaged.size() - 1] ^ 0x10);
  WriteFile(CacheFile(), Damaged);
  const TCachedModel After = Load();
  EXPECT_EQ(After.Source, TModelSource::BuiltAndCached);
  EXPECT_EQ(After.Miss, "the arrays are damaged");
  EXPECT_EQ(ReadFile(CacheFile()), Whole);
}

TEST_F(ModelCache, OtherFormatVersionIsRefused) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  QByteArray Bytes = ReadFile(CacheFile());
  Bytes[24] = static_cast<char>(ModelCacheVersion + 1);  // the version's low byte
  WriteFile(CacheFile(), Bytes);
  QString Why;
  EXPECT_EQ(Read(&Why), nullptr);
  EXPECT_EQ(Why, QString("format version %1, not %2").arg(ModelCacheVersion + 1).arg(ModelCacheVersion));
  EXPECT_EQ(Load().Source, TModelSource::BuiltAndCached);
}

TEST_F(ModelCache, CacheOfAnotherDatabaseIsRefused) {
  // A second folder with the very same timetables.
  QTemporaryDir OtherFolder;
  ASSERT_TRUE(QFile::copy(DatabaseFile(), OtherFolder.filePath("timetable.sqlite")));
  QSqlDatabase Other = QSqlDatabase::addDatabase("QSQLITE", "other");
  {
    Other.setDatabaseName(OtherFolder.filePath("timetable.sqlite"));
    ASSERT_TRUE(Other.open());
    ASSERT_EQ(CachedTimetableModel(Other, OtherFolder.filePath("timetable.sqlite")).Source,
              TModelSource::BuiltAndCached);
    Other.close();
  }
  Other = QSqlDatabase();
  QSqlDatabase::removeDatabase("other");
  ASSERT_TRUE(QFile::copy(OtherFolder.filePath(ModelCacheFileName), CacheFile()));
  const TCachedModel Mine = Load();
  EXPECT_EQ(Mine.Source, TModelSource::BuiltAndCached);
  EXPECT_EQ(Mine.Miss, "written for another database or another state of it");
}

// A failed write leaves the cache as it was and no other file.
TEST_F(ModelCache, FailedWriteLeavesNothingBehind) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Before = ReadFile(CacheFile());
  AddRun("North", "n3||11:00|11:20|11:40");
  // Files may grow to a few hundred bytes only, less than the cache.
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Old;
  Small.rlim_cur = 300;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  const TCachedModel After = Load();
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(After.Source, TModelSource::BuiltOnly);
  EXPECT_TRUE(After.WriteProblem.startsWith("The model cache " + CacheFile() + " cannot be written"))
      << After.WriteProblem.toStdString();
  EXPECT_EQ(After.Model->RunCount(), 4u);
  EXPECT_EQ(ReadFile(CacheFile()), Before);
  EXPECT_EQ(OtherFiles(), QStringList{ModelCacheFileName});
}

TEST_F(ModelCache, CacheThatCannotBeWrittenStillGivesTheModel) {
  ASSERT_TRUE(QDir(Folder.path()).mkdir(ModelCacheFileName));  // the name is taken by a folder
  const TCachedModel Loaded = Load();
  EXPECT_EQ(Loaded.Source, TModelSource::BuiltOnly);
  EXPECT_FALSE(Loaded.WriteProblem.isEmpty());
  EXPECT_EQ(Loaded.Model->RunCount(), 3u);
  EXPECT_EQ(OtherFiles(), QStringList{ModelCacheFileName});
  EXPECT_TRUE(QFileInfo(CacheFile()).isDir());
}

// A symbolic link in place of the cache, to something elsewhere: the link
// is neither read nor followed when the cache is written, but replaced by
// the cache, and what it pointed at stays as it was.
struct TLinkTarget {
  const char* Name;
  // Makes the target at Path (or leaves it absent); false when it cannot
  // be made here (a device node needs root).
  bool (*Make)(const QString& Path, const QByteArray& Cache);
};

void PrintTo(const TLinkTarget& Target, std::ostream* Stream) { *Stream << Target.Name; }

// What is at Path, not following a link: its kind and device or contents.
std::string Describe(const QString& Path) {
  struct stat Status {};
  if (::lstat(QFile::encodeName(Path).constData(), &Status) != 0) return "nothing";
  if (S_ISLNK(Status.st_mode)) return "link";
  if (S_ISCHR(Status.st_mode))
    return "device " + std::to_string(major(Status.st_rdev)) + ":" + std::to_string(minor(Status.st_rdev));
  if (S_ISDIR(Status.st_mode)) return "folder";
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return "unreadable";
  return "file " + QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

class ModelCacheLink : public ModelCache, public testing::WithParamInterface<TLinkTarget> {};

TEST_P(ModelCacheLink, IsReplacedAndItsTargetKept) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Cache = ReadFile(CacheFile());
  QTemporaryDir Elsewhere;
  const QString Target = Elsewhere.filePath("target");
  if (!GetParam().Make(Target, Cache)) GTEST_SKIP() << "cannot make " << GetParam().Name << " here";
  const std::string Before = Describe(Target);
  ASSERT_TRUE(QFile::remove(CacheFile()));
  ASSERT_TRUE(QFile::link(Target, CacheFile()));
  const TCachedModel Loaded = Load();
  EXPECT_EQ(Loaded.Source, TModelSource::BuiltAndCached) << Loaded.WriteProblem.toStdString();
  EXPECT_EQ(Loaded.Miss, "not a regular file");
  EXPECT_EQ(Describe(Target), Before);
  EXPECT_EQ(QDir(Elsewhere.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QDir(Elsewhere.path()).exists("target") ? QStringList{"target"} : QStringList{});
  EXPECT_EQ(Describe(CacheFile()), "file " + QCryptographicHash::hash(Cache, QCryptographicHash::Sha256).toHex().toStdString());
  EXPECT_EQ(Load().Source, TModelSource::Cache);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ModelCacheLink,
    testing::Values(
        TLinkTarget{"FileElsewhere",
                    [](const QString& Path, const QByteArray&) {
                      QFile File(Path);
                      return File.open(QIODevice::WriteOnly) && File.write("precious") == 8;
                    }},
        // Written through, the link would make the file.
        TLinkTarget{"Nothing", [](const QString&, const QByteArray&) { return true; }},
        // Current, but not a file that the program made in the folder.
        TLinkTarget{"CurrentCacheElsewhere",
                    [](const QString& Path, const QByteArray& Cache) {
                      QFile File(Path);
                      return File.open(QIODevice::WriteOnly) && File.write(Cache) == Cache.size();
                    }},
        // The null device's numbers: written through, as root, the node
        // would be replaced by a file.
        TLinkTarget{"DeviceNode",
                    [](const QString& Path, const QByteArray&) {
                      return ::mknod(QFile::encodeName(Path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                    }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The cache rewritten in place (as cp over it does: truncated, then
// written) again and again while models read from it are searched: every
// search answers as the database does.
TEST_F(ModelCache, RewrittenInPlaceWhileSearched) {
  ASSERT_EQ(Load().Source, TModelSource::BuiltAndCached);
  const QByteArray Whole = ReadFile(CacheFile());
  const QByteArray Name = QFile::encodeName(CacheFile());
  std::atomic<bool> Done = false;
  std::thread Writer([&] {
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int Round = 0; Round < 400 && std::chrono::steady_clock::now() < End; ++Round) {
      const int Handle = ::open(Name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (Handle < 0) continue;
      const qsizetype Half = Whole.size() / 2;
      bool Written = ::write(Handle, Whole.constData(), Half) == Half;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      Written = Written && ::write(Handle, Whole.constData() + Half, Whole.size() - Half) == Whole.size() - Half;
      ::close(Handle);
      EXPECT_TRUE(Written);
    }
    Done = true;
  });
  int Models = 0, Searches = 0, Wrong = 0;
  TEarliestArrival Search;
  while (!Done) {
    const TModelPointer Model = Read();
    if (!Model) continue;  // read while it was cut off: a miss
    ++Models;
    for (int Round = 0; Round < 50; ++Round, ++Searches) {
      const auto& Legs = Search.Search(*Model, *Model->FindTown("A"), *Model->FindTown("C"), 7 * 60, 'm');
      if (Legs.size() != 1 || Model->VehicleText(Legs[0].Vehicle) != "n1" || Legs[0].Arrival != 8 * 60 + 40) ++Wrong;
    }
  }
  Writer.join();
  EXPECT_GT(Models, 0);
  EXPECT_EQ(Wrong, 0) << "of " << Searches;
}

}  // namespace
}  // namespace varnak::test
