#include "planner/data/ModelStore.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelCache.h"

namespace varnak {

TModelStore& TModelStore::ForFile(const QString& DatabaseFile) {
  static std::mutex StoresMutex;
  static std::map<QString, std::unique_ptr<TModelStore>> Stores;
  const std::lock_guard Lock(StoresMutex);
  std::unique_ptr<TModelStore>& Store = Stores[DatabaseFile];
  if (!Store) Store = std::make_unique<TModelStore>(DatabaseFile);
  return *Store;
}

TModelStore::TStampReader::TStampReader(QSqlDatabase& Connection) {
  sqlite3* Handle = SqliteHandle(Connection);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  // Statements of their own, as the pragmas' table forms make SQLite parse
  // the whole schema (a tenth of a second on a network of 10,000 routes).
  // Every change moves one of the values, so a change between two of the
  // reads is seen at the next request.
  const char* const Texts[] = {"SELECT total_changes()", "PRAGMA data_version", "PRAGMA schema_version"};
  for (std::size_t Index = 0; Index < FStatements.size(); ++Index)
    if (sqlite3_prepare_v2(Handle, Texts[Index], -1, &FStatements[Index], nullptr) != SQLITE_OK) {
      const QString Engine = QString::fromUtf8(sqlite3_errmsg(Handle));
      for (sqlite3_stmt*& Statement : FStatements) sqlite3_finalize(std::exchange(Statement, nullptr));
      RaiseDatabaseError("Reading the state of the timetables: " + Engine);
    }
}

TModelStore::TStampReader::~TStampReader() {
  for (sqlite3_stmt* Statement : FStatements) sqlite3_finalize(Statement);
}

TModelStore::TStamp TModelStore::TStampReader::Read() {
  const auto Value = [](sqlite3_stmt* Statement) {
    const bool Read = sqlite3_step(Statement) == SQLITE_ROW;
    const qlonglong Result = Read ? sqlite3_column_int64(Statement, 0) : 0;
    const QString Engine = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(Statement)));
    sqlite3_reset(Statement);  // ends the statement's read
    if (!Read) RaiseDatabaseError("Reading the state of the timetables: " + Engine);
    return Result;
  };
  return {Value(FStatements[0]), Value(FStatements[1]), Value(FStatements[2])};
}

TModelPointer TModelStore::Current(QSqlDatabase& Connection, TModelSourcing Sourcing) {
  TStampReader Reader(Connection);
  return Current(Connection, Reader, Sourcing);
}

TModelPointer TModelStore::Current(QSqlDatabase& Connection, TStampReader& Reader, TModelSourcing Sourcing) {
  const TStamp Stamp = Reader.Read();
  const QString Name = Connection.connectionName();
  {
    const std::lock_guard Lock(FMutex);
    const auto Seen = FSeen.find(Name);
    // Nothing changed for this connection: a version built since for
    // another connection's change is as current for it.
    if (FModel && Seen != FSeen.end() && Seen->second == Stamp) return FModel;
  }
  const std::lock_guard Building(FBuildMutex);
  TModelPointer Built = Sourcing == TModelSourcing::CacheFile ? CachedTimetableModel(Connection, FDatabaseFile).Model
                                                               : BuildTimetableModel(Connection);
  // A change made while building moves the stamp past the one kept: it is
  // seen at the next request.
  const std::lock_guard Lock(FMutex);
  FModel = std::move(Built);
  FSeen[Name] = Stamp;
  return FModel;
}

void TModelStore::Forget() {
  const std::lock_guard Lock(FMutex);
  FModel.reset();
  FSeen.clear();
}

}  // namespace varnak
