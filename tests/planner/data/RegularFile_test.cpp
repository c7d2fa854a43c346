// Files of a timetable folder that are not regular files (here a FIFO, which
// blocks whoever opens it for reading until a writer comes): the database
// file, its rollback journal, write-ahead log and shared memory, and the
// model cache are refused with a message
// that names the file, without being opened for reading. Real SQLite files
// in temporary folders.
#include <QFile>
#include <QSqlDatabase>
#include <functional>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/DatabaseStamp.h"
#include "planner/data/ModelCache.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/data/FifoWatch.h"

namespace varnak::test {
namespace {

// What is done with the folder whose file FileName is a FIFO; what it
// raises or why it misses.
struct TNonRegular {
  const char* Name;
  const char* FileName;
  bool WriteAheadLog;
  std::function<QString(const QString& DatabaseFile, const QString& Fifo)> Use;
  const char* Expected;  // with %1 for the FIFO's path
};

void PrintTo(const TNonRegular& Case, std::ostream* Stream) { *Stream << Case.Name; }

QString Raised(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const EDatabaseError& Error) {
    return QString::fromStdString(Error.what());
  }
  return "nothing raised";
}

QString Open(const QString& DatabaseFile, TDatabaseAccess Access) {
  QString Result;
  {
    QSqlDatabase Database = QSqlDatabase::addDatabase("QSQLITE", "fifo");
    Result = Raised([&] { OpenDatabaseFile(Database, DatabaseFile, Access); });
  }
  QSqlDatabase::removeDatabase("fifo");
  return Result;
}

class NonRegularFile : public DataModFixture, public testing::WithParamInterface<TNonRegular> {};

TEST_P(NonRegularFile, IsRefusedUnopened) {
  Module->CreateDatabase();
  if (GetParam().WriteAheadLog) Exec("PRAGMA journal_mode = WAL");
  Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
  const QString Fifo = Folder.filePath(GetParam().FileName);
  QFile::remove(Fifo);
  const TFifoWatch Watch(Fifo);
  ASSERT_EQ(Watch.Failure(), "");
  const QString Expected = GetParam().Expected;
  EXPECT_EQ(GetParam().Use(DatabaseFile(), Fifo), Expected.contains("%1") ? Expected.arg(Fifo) : Expected);
  EXPECT_FALSE(Watch.Opened());
}

INSTANTIATE_TEST_SUITE_P(
    Files, NonRegularFile,
    testing::Values(
        TNonRegular{"DatabaseOpenedForReading", "timetable.sqlite", false,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadOnly); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"DatabaseOpenedForWriting", "timetable.sqlite", false,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadWrite); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"JournalOpenedForReading", "timetable.sqlite-journal", false,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadOnly); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"JournalOpenedForWriting", "timetable.sqlite-journal", false,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadWrite); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"WriteAheadLogOpened", "timetable.sqlite-wal", true,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadOnly); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"SharedMemoryOpened", "timetable.sqlite-shm", true,
                    [](const QString& File, const QString&) { return Open(File, TDatabaseAccess::ReadOnly); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"DatabaseStamp", "timetable.sqlite", false,
                    [](const QString& File, const QString&) { return Raised([&] { ReadDatabaseStamp(File); }); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"WriteAheadLogStamp", "timetable.sqlite-wal", true,
                    [](const QString& File, const QString&) { return Raised([&] { ReadDatabaseStamp(File); }); },
                    "The database file %1 is not a regular file"},
        TNonRegular{"ModelCache", "timetable.model", false,
                    [](const QString& File, const QString& Fifo) {
                      QString Why;
                      return ReadModelCache(Fifo, ReadDatabaseStamp(File), &Why) ? "read" : Why;
                    },
                    "not a regular file"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
