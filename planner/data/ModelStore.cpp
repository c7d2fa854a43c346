#include "planner/data/ModelStore.h"

#include <sqlite3.h>

#include <map>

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

TModelStore::TStamp TModelStore::ReadStamp(QSqlDatabase& Connection) {
  sqlite3* Handle = SqliteHandle(Connection);
  if (Handle == nullptr) RaiseDatabaseError("The timetable database is not open");
  // Statements of their own, as the pragmas' table forms make SQLite parse
  // the whole schema (a tenth of a second on a network of 10,000 routes).
  // Every change moves one of the values, so a change between two of the
  // reads is seen at the next request.
  const auto Value = [&](const char* Text) {
    sqlite3_stmt* Raw = nullptr;
    const int Prepared = sqlite3_prepare_v2(Handle, Text, -1, &Raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Statement(Raw, sqlite3_finalize);
    if (Prepared != SQLITE_OK || sqlite3_step(Raw) != SQLITE_ROW)
      RaiseDatabaseError("Reading the state of the timetables: " + QString::fromUtf8(sqlite3_errmsg(Handle)));
    return sqlite3_column_int64(Raw, 0);
  };
  return {Value("SELECT total_changes()"), Value("PRAGMA data_version"), Value("PRAGMA schema_version")};
}

TModelPointer TModelStore::Current(QSqlDatabase& Connection, TModelSourcing Sourcing) {
  const TStamp Stamp = ReadStamp(Connection);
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

TModelPointer TModelStore::Held() const {
  const std::lock_guard Lock(FMutex);
  return FModel;
}

void TModelStore::Forget() {
  const std::lock_guard Lock(FMutex);
  FModel.reset();
  FSeen.clear();
}

}  // namespace varnak
