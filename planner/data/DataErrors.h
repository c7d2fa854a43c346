#pragma once
// The errors of the timetable data module. Each carries a message that names
// what was wrong (the file, the table, the town, the value) so that the user
// interface can show it as it stands.

#include <QSqlError>
#include <QString>

#include "platform/Exception.h"

namespace varnak {

using quillet::Exception;

// The database file, a statement or a stored value could not be used.
QUILLET_EXCEPTION(EDatabaseError, Exception)
// The database file is damaged: SQLite found pages or records that do not
// hold together. It is never the fault of one table, so a reader that can
// leave out a table it cannot read does not leave out this.
QUILLET_EXCEPTION(EDatabaseDamaged, EDatabaseError)
// The settings file could not be read or written.
QUILLET_EXCEPTION(ESettingsError, Exception)

// Raises EDatabaseError with "What: <the engine's own text>".
[[noreturn]] void RaiseDatabaseError(const QString& What, const QSqlError& Error);
// Raises EDatabaseError with Message.
[[noreturn]] void RaiseDatabaseError(const QString& Message);

}  // namespace varnak
