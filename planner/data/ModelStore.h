#pragma once
// The current timetable model of a database file, for every thread of the
// process. Qt's SQL connections belong to the thread that opened them, so
// each thread passes its own connection on the store's file; the store keeps
// one model, checks on each request whether the timetables changed since it
// was built, and builds a new version beside the old one when they did. A
// search that holds a version keeps it, whatever happens to the store.
//
// Change checks, as the connection sees them: its own writes
// (total_changes()), commits by other connections (PRAGMA data_version) and
// changes of the schema (PRAGMA schema_version). Another connection's change
// is noticed by every connection after it, so a version may be built more
// than once for one change, never kept past one.
//
// Threads: every operation may be called from any thread at once. One
// thread builds at a time; another that saw a change waits for it, then
// builds a version of its own.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <mutex>
#include <array>
#include <map>

#include "planner/timetable/TimetableModel.h"

struct sqlite3_stmt;

namespace varnak {

// Where a store takes a new version from: the database, or the model cache
// beside it (ModelCache.h), which a program that opens the database only to
// ask questions reads instead of building the model; the cache is written
// whenever the model has to be built.
enum class TModelSourcing { Database, CacheFile };

class TModelStore {
public:
  // The store of DatabaseFile (the path as given), one per file for the
  // whole process: every call with the same path returns the same store. It
  // lives until the process ends.
  static TModelStore& ForFile(const QString& DatabaseFile);

  // The current model as Connection sees the database: the version held
  // when no change was seen through Connection since it was built or last
  // handed to it, otherwise a new version taken by Sourcing (built through
  // Connection, or from the cache) that replaces it for every later caller.
  // REQUIRES: Connection is open on this store's file and belongs to the
  // calling thread. Raises EDatabaseError when the database cannot be read;
  // the version held stays then.
  TModelPointer Current(QSqlDatabase& Connection, TModelSourcing Sourcing = TModelSourcing::Database);

  // The change counters of the timetables as one connection sees them.
  struct TStamp {
    qlonglong Changes = -1, DataVersion = -1, SchemaVersion = -1;
    bool operator==(const TStamp&) const = default;
  };
  // Reads one connection's stamp through a statement kept prepared, for a
  // caller that asks often (a statement prepared anew costs more than the
  // search on a small network). REQUIRES: the connection stays open while
  // the reader lives; destroy the reader first.
  class TStampReader {
  public:
    // Raises EDatabaseError when Connection is not open through SQLite.
    explicit TStampReader(QSqlDatabase& Connection);
    ~TStampReader();
    TStampReader(const TStampReader&) = delete;
    TStampReader& operator=(const TStampReader&) = delete;
    // Raises EDatabaseError when the statement fails.
    TStamp Read();

  private:
    // total_changes(), data_version, schema_version
    std::array<sqlite3_stmt*, 3> FStatements{};
  };
  // Current, with Connection's stamp read by Reader (a reader of it).
  TModelPointer Current(QSqlDatabase& Connection, TStampReader& Reader,
                        TModelSourcing Sourcing = TModelSourcing::Database);
  // Forgets the version held: the next Current of any connection builds.
  void Forget();

  const QString& GetDatabaseFile() const noexcept { return FDatabaseFile; }

  explicit TModelStore(QString DatabaseFile) : FDatabaseFile(std::move(DatabaseFile)) {}
  TModelStore(const TModelStore&) = delete;
  TModelStore& operator=(const TModelStore&) = delete;

private:

  const QString FDatabaseFile;
  mutable std::mutex FMutex;
  std::mutex FBuildMutex;
  TModelPointer FModel;
  // What each connection (by name) saw when it was last handed a version.
  std::map<QString, TStamp> FSeen;
};

}  // namespace varnak
