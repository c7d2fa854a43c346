/*
 * Wraps the SQLite calls that the readers need: preparing a statement, viewing a cell's text in
 * place and turning the engine's last error into an exception. RaiseReading reads the error state
 * of the handle, so call it before another call on that handle replaces it.
 */
#include "planner/data/SqliteStatement.h"

#include "planner/data/DataErrors.h"

namespace varnak {

TStatement Prepare(sqlite3* Handle, const QString& Text) {
  const QByteArray Utf8 = Text.toUtf8();
  sqlite3_stmt* Raw = nullptr;
  if (sqlite3_prepare_v2(Handle, Utf8.constData(), static_cast<int>(Utf8.size()), &Raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(Raw);
    Raw = nullptr;
  }
  return TStatement(Raw, sqlite3_finalize);
}

std::string_view ColumnText(sqlite3_stmt* Statement, int Column) {
  // The text is fetched before its length, since fetching may convert the value and the length
  // must be that of the UTF-8 form.
  const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column));
  if (Text == nullptr) return {};
  return std::string_view(Text, static_cast<std::size_t>(sqlite3_column_bytes(Statement, Column)));
}

void RaiseReading(sqlite3* Handle, const QString& What) {
  const QString Engine = QString::fromUtf8(sqlite3_errmsg(Handle));
  // Extended codes keep the primary code in the low byte: 779, a corrupt index, becomes 11,
  // SQLITE_CORRUPT.
  const int Code = sqlite3_errcode(Handle) & 0xff;
  if (Code == SQLITE_CORRUPT || Code == SQLITE_NOTADB)
    throw EDatabaseDamaged(("The database file " + QString::fromUtf8(sqlite3_db_filename(Handle, "main")) +
                            " is damaged (" + Engine + "). " + What)
                               .toStdString());
  RaiseDatabaseError(What + ": " + Engine);
}

}  // namespace varnak
