#pragma once
// Opening the database file of a timetable folder. A file that is not a
// database, is damaged, is read-only or is locked by another program is
// refused when it is opened, with a message that names the file and the
// problem, and nothing is written to it.
//
// Opening reads the header and the schema only, whatever the size of the
// file: the header shows a file that is not a database or that was cut off,
// the schema's pages a damaged list of tables. Damage elsewhere is found by
// SQLite when the damaged page is read, and the statement that reads it
// fails ("database disk image is malformed") without writing anything.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace varnak {

// Name of the one database file in a timetable folder.
inline const QString DatabaseFileName = "timetable.sqlite";

// Points Database (a QSQLITE connection, closed) at FileName, opens it and
// checks it; a missing file is created empty. SQLite's fallback that reads a
// double-quoted name it cannot find as a string is switched off, so a
// misspelt column is an error, never a constant. Raises EDatabaseError naming
// FileName and the problem; Database is closed again then.
void OpenDatabaseFile(QSqlDatabase& Database, const QString& FileName);

// The SQLite connection behind Database, owned by it; null when Database is
// not an open QSQLITE connection. Valid until Database is closed.
sqlite3* SqliteHandle(const QSqlDatabase& Database);

}  // namespace varnak
