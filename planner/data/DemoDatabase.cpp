/*
 * Runs an SQL script built into the program against a new database in a temporary folder, then
 * renames that folder to the one asked for. The script is split by lines, not parsed as SQL, so
 * its layout matters. Until the rename succeeds, the temporary folder's own clean-up removes what
 * was built.
 */
#include "planner/data/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"

namespace varnak {
namespace {

const QString DemoScript = QStringLiteral(":/varnak/velmont.sql");

// The statements of the script: each ends with ";" at the end of a line;
// lines starting with "--" are comments.
QStringList ScriptStatements() {
  QFile Script(DemoScript);
  if (!Script.open(QIODevice::ReadOnly | QIODevice::Text))
    RaiseDatabaseError(QStringLiteral("The demo database script %1 cannot be read").arg(DemoScript));
  QStringList Statements;
  QString Pending;
  for (const QString& Line : QString::fromUtf8(Script.readAll()).split(u'\n')) {
    const QString Trimmed = Line.trimmed();
    if (Trimmed.isEmpty() || Trimmed.startsWith(QStringLiteral("--"))) continue;
    Pending += Line + u'\n';
    // Only the end of a line is looked at: a semicolon with a remark after it does not end the
    // statement, and two statements on one line stay one entry.
    if (Trimmed.endsWith(u';')) {
      Statements.append(Pending);
      Pending.clear();
    }
  }
  // Text left over has no closing semicolon. The whole list is built before the first statement
  // runs, so this is raised with none executed.
  if (!Pending.trimmed().isEmpty())
    RaiseDatabaseError(QStringLiteral("The demo database script ends mid-statement"));
  return Statements;
}

// Removes the named connection when the last handle on it is gone, also
// when the script fails half-way.
struct TConnectionGuard {
  QString Name;
  ~TConnectionGuard() { QSqlDatabase::removeDatabase(Name); }
};

void RunScript(const QString& FileName, const QString& Dir) {
  // Declared before Database so that it is destroyed after it: the connection may be removed only
  // when no handle uses it.
  const TConnectionGuard Guard{QStringLiteral("varnak-demo")};
  QSqlDatabase Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Guard.Name);
  OpenDatabaseFile(Database, FileName);
  // Messages name Dir, the folder asked for, as the temporary one means nothing to the user.
  const auto Check = [&Dir](bool Done, const QSqlError& Error) {
    if (!Done) RaiseDatabaseError(QStringLiteral("Creating the demo database ") + Dir, Error);
  };
  Check(Database.transaction(), Database.lastError());
  for (const QString& Statement : ScriptStatements()) {
    QSqlQuery Query(Database);
    Check(Query.exec(Statement), Query.lastError());
  }
  Check(Database.commit(), Database.lastError());
  // Closes the file before the caller renames the folder that holds it.
  Database.close();
}

}  // namespace

void CreateDemoDatabase(const QString& Dir) {
  const QFileInfo Target(Dir);
  if (Target.exists())
    RaiseDatabaseError(QStringLiteral("The demo database cannot be created: %1 exists").arg(Dir));
  const QString Parent = Target.absolutePath();
  if (!QDir().mkpath(Parent))
    RaiseDatabaseError(QStringLiteral("The folder %1 cannot be created").arg(Parent));
  // Lies in the target's own parent so that the rename need not cross file systems, where it could
  // fail.
  QTemporaryDir Building(Parent + QStringLiteral("/.velmont-XXXXXX"));
  if (!Building.isValid())
    RaiseDatabaseError(
        QStringLiteral("The demo database cannot be built in %1: %2").arg(Parent, Building.errorString()));
  RunScript(Building.filePath(DatabaseFileName), Dir);
  if (!QDir().rename(Building.path(), Target.absoluteFilePath()))
    RaiseDatabaseError(QStringLiteral("The demo database cannot be moved to %1").arg(Dir));
  // The folder now lives under its new name, so the destructor has nothing to remove at the old
  // path.
  Building.setAutoRemove(false);
}

}  // namespace varnak
