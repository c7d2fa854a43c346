#include "planner/data/DatabaseFile.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include "planner/data/DataErrors.h"
#include "planner/data/RegularFile.h"

namespace varnak {

namespace {

// How long a statement waits for another program's lock before it fails.
constexpr int BusyTimeoutMilliseconds = 2000;
// How long the checks on opening wait: long enough for another program's
// own checks or a commit (a few milliseconds), short enough that a file
// that stays locked is reported within a second.
constexpr int ProbeTimeoutMilliseconds = 1000;

QString Problem(sqlite3* Handle) {
  switch (sqlite3_errcode(Handle) & 0xff) {
    case SQLITE_NOTADB:
      return "is not a database";
    case SQLITE_CORRUPT:
      return "is damaged";
    case SQLITE_READONLY:
      return "is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "is locked by another program";
    default:
      return "cannot be used (" + QString::fromUtf8(sqlite3_errmsg(Handle)) + ")";
  }
}

// Runs Statement to its end; on failure closes Database and raises with the
// problem.
void Probe(QSqlDatabase& Database, sqlite3* Handle, const QString& FileName, const QString& Statement) {
  QSqlQuery Query(Database);
  bool Ok = Query.exec(Statement);
  while (Ok && Query.isSelect() && Query.next()) {
  }
  Ok = Ok && Query.lastError().type() == QSqlError::NoError;
  if (Ok) return;
  const QString Message = "The database file " + FileName + " " + Problem(Handle);
  Query.finish();
  Query = QSqlQuery();
  Database.close();
  RaiseDatabaseError(Message);
}

// Reading the schema checks the header (SQLite refuses a file shorter than
// its header says) and the pages that every statement needs; the others are
// checked by SQLite as they are read, so opening costs the same for any size
// of file.
const QString SchemaProbe = QStringLiteral("SELECT count(*) FROM sqlite_schema");
// Reads the header in a read transaction: SQLite refuses a file that is not
// a database or is shorter than its header says.
const QString HeaderProbe = QStringLiteral("PRAGMA schema_version");

// Raises, closing Database, when the file cannot be written now.
void CheckWritable(QSqlDatabase& Database, sqlite3* Handle, const QString& FileName) {
  if (sqlite3_db_readonly(Handle, "main") == 1) {
    Database.close();
    RaiseDatabaseError("The database file " + FileName + " is read-only");
  }
  Probe(Database, Handle, FileName, "BEGIN IMMEDIATE");
  Probe(Database, Handle, FileName, "ROLLBACK");
}

// Points Database at Name (FileName or a URI of it) with the connect
// options Options, opens it and switches the string fallback off. Raises,
// naming FileName, when it cannot be opened.
sqlite3* Connect(QSqlDatabase& Database, const QString& Name, const QString& Options, const QString& FileName) {
  Database.setDatabaseName(Name);
  Database.setConnectOptions(Options);
  if (!Database.open())
    RaiseDatabaseError("The database file " + FileName + " cannot be opened", Database.lastError());
  sqlite3* Handle = SqliteHandle(Database);
  if (Handle == nullptr) {
    Database.close();
    RaiseDatabaseError("The database file " + FileName + " is not open through SQLite");
  }
  sqlite3_db_config(Handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(Handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // A file locked for longer than a moment is the answer, but another
  // program opening the same file takes the same locks for a moment.
  sqlite3_busy_timeout(Handle, ProbeTimeoutMilliseconds);
  return Handle;
}

// True when the connection, open for reading only, cannot read the file
// because the engine cannot open the shared-memory file of its log.
bool LacksSharedMemory(QSqlDatabase& Database, sqlite3* Handle) {
  QSqlQuery Query(Database);
  if (Query.exec("PRAGMA schema_version")) return false;
  // An immutable folder refuses the file (CANTOPEN); a folder without write
  // permission lets SQLite find that it cannot set the file up (READONLY).
  const int Code = sqlite3_errcode(Handle) & 0xff;
  return Code == SQLITE_CANTOPEN || Code == SQLITE_READONLY;
}

}  // namespace

void RefuseNotRegularDatabase(const QString& FileName) {
  for (const char* Suffix : {"", "-journal", "-wal", "-shm"}) {
    const QString Name = FileName + Suffix;
    if (TRegularFile(Name, TRegularFile::TLinks::Follow).NotRegular())
      RaiseDatabaseError("The database file " + Name + " is not a regular file");
  }
}

sqlite3* SqliteHandle(const QSqlDatabase& Database) {
  if (!Database.isOpen()) return nullptr;
  const QVariant Handle = Database.driver()->handle();
  if (!Handle.isValid() || qstrcmp(Handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(Handle.constData());
}

void OpenDatabaseFile(QSqlDatabase& Database, const QString& FileName, TDatabaseAccess Access) {
  RefuseNotRegularDatabase(FileName);
  sqlite3* Handle = nullptr;
  if (Access == TDatabaseAccess::ReadWrite) {
    Handle = Connect(Database, FileName, QString(), FileName);
    Probe(Database, Handle, FileName, SchemaProbe);
    CheckWritable(Database, Handle, FileName);
  } else {
    const QString ReadOnly = QStringLiteral("QSQLITE_OPEN_READONLY");
    Handle = Connect(Database, FileName, ReadOnly, FileName);
    if (LacksSharedMemory(Database, Handle)) {
      // A file in write-ahead-log mode in a folder where its shared-memory
      // file cannot be made: no program can write it there either, so it
      // is read as the unchanging file it is.
      Database.close();
      const QString Immutable = QUrl::fromLocalFile(FileName).toString(QUrl::FullyEncoded) + "?immutable=1";
      Handle = Connect(Database, Immutable, ReadOnly + ";QSQLITE_OPEN_URI", FileName);
    }
    // The header only: parsing the schema costs as much as a question on
    // a network of thousands of routes, and a question answered from the
    // model cache needs no table. A damaged schema fails the first
    // statement that reads it.
    Probe(Database, Handle, FileName, HeaderProbe);
  }
  sqlite3_busy_timeout(Handle, BusyTimeoutMilliseconds);
}

}  // namespace varnak
