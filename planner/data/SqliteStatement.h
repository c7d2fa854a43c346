#pragma once
// Statements on a connection's SQLite handle (SqliteHandle of
// DatabaseFile.h), for the readers of the timetable model, which step
// through millions of cells: a cell's text is read in place, without a
// QVariant or a QString.

#include <sqlite3.h>

#include <QString>
#include <memory>
#include <string_view>

namespace varnak {

// A prepared statement, finalized when the owner goes.
using TStatement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Text (SQL) prepared on Handle; null when SQLite refuses it (sqlite3_errcode
// of Handle then says why).
TStatement Prepare(sqlite3* Handle, const QString& Text);

// The text of Column in Statement's current row (UTF-8; NULL as empty),
// valid until the statement steps or Column is read as another type.
std::string_view ColumnText(sqlite3_stmt* Statement, int Column);

// Raises EDatabaseDamaged naming Handle's file when SQLite found it damaged,
// EDatabaseError otherwise; What says what was being read, the engine's
// message follows.
[[noreturn]] void RaiseReading(sqlite3* Handle, const QString& What);

}  // namespace varnak
