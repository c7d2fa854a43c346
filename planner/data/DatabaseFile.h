#pragma once
// Opening the database file of a timetable folder, for writing or for
// reading only. A file that is not a database or is damaged is refused when
// it is opened, and so, when it is opened for writing, is a file that is
// read-only or locked by another program; the message names the file and the
// problem, and nothing is written to it. Something other than a regular file
// in its place (a FIFO, a device, a folder) is refused unopened, so that
// opening never waits for a FIFO's writer. A file opened for reading only
// can be read while another program holds a write transaction that it has
// not committed yet (as the engine allows), on read-only media and in
// read-only folders.
//
// Opening reads the header (and, for writing, the schema) only, whatever the
// size of the file: the header shows a file that is not a database or that
// was cut off, the schema's pages a damaged list of tables. Damage elsewhere
// is found by SQLite when the damaged page is read, and the statement that
// reads it fails ("database disk image is malformed") without writing
// anything.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace varnak {

// Name of the one database file in a timetable folder.
inline const QString DatabaseFileName = "timetable.sqlite";

enum class TDatabaseAccess { ReadWrite, ReadOnly };

// Points Database (a QSQLITE connection, closed) at FileName, opens it with
// Access and checks it; with ReadWrite a missing file is created empty, with
// ReadOnly it is refused. SQLite's fallback that reads a double-quoted name
// it cannot find as a string is switched off, so a misspelt column is an
// error, never a constant. Raises EDatabaseError naming FileName and the
// problem; Database is closed again then.
void OpenDatabaseFile(QSqlDatabase& Database, const QString& FileName,
                      TDatabaseAccess Access = TDatabaseAccess::ReadWrite);

// Raises EDatabaseError naming the file when something other than a regular
// file (a FIFO, a device, a folder) stands in the place of the database file
// FileName or of a file SQLite keeps beside it (its rollback journal,
// write-ahead log or shared memory): SQLite would wait in opening a FIFO
// and read a device. Opens nothing for reading; a missing file is fine.
void RefuseNotRegularDatabase(const QString& FileName);

// The SQLite connection behind Database, owned by it; null when Database is
// not an open QSQLITE connection. Valid until Database is closed.
sqlite3* SqliteHandle(const QSqlDatabase& Database);

}  // namespace varnak
