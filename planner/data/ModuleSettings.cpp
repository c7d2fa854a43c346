/*
 * Loads both settings at construction and keeps them in memory, where the setters change them;
 * Write puts them back in the file.
 */
#include "planner/data/ModuleSettings.h"

#include <QDir>

#include "planner/data/DatabaseFile.h"

namespace varnak {

namespace {

const QString MainSection = "Main";
const QString DatabaseKey = "Database";
const QString URLKey = "URL";

}  // namespace

// FFile must stay the first member declared, since the other two are initialised by reading from
// it.
TModuleSettings::TModuleSettings(const QString& SettingsPath)
    : FFile(SettingsPath),
      FDatabaseDir(
          ResolveDatabaseDir(FFile.ReadString(MainSection, DatabaseKey, QDir::currentPath() + "/velmont"))),
      FQueryURL(FFile.ReadString(MainSection, URLKey, DefaultQueryURL)) {}

// "velmont" goes under the current folder; "./velmont" stays as given.
QString TModuleSettings::ResolveDatabaseDir(const QString& Dir) {
  if (Dir.contains('/') || Dir.contains('\\')) return Dir;
  return QDir::currentPath() + "/" + Dir;
}

QString TModuleSettings::DatabaseFile() const { return FDatabaseDir + "/" + DatabaseFileName; }

void TModuleSettings::Write() {
  FFile.WriteString(MainSection, DatabaseKey, FDatabaseDir);
  FFile.WriteString(MainSection, URLKey, FQueryURL);
  FFile.UpdateFile();
}

}  // namespace varnak
