#pragma once
// The program's two settings and the database folder they name.
//
// Varnak.ini, section "Main", keys "Database" (the resolved database folder)
// and "URL" (the base URL of the server-side query). They are read when the
// settings are made and written by Write.
//
// Ownership: the settings own their settings file object. One thread.

#include <QString>

#include "planner/data/Settings.h"

namespace varnak {

inline const QString DefaultQueryURL = R"(http:\\localhost:8080\scripts\cadencia.exe?database=velmont)";

class TModuleSettings {
public:
  // Reads SettingsPath (a missing file, or an empty SettingsPath, gives the
  // defaults: Database = current folder + "/velmont", URL = DefaultQueryURL).
  // Raises ESettingsError when the file exists but cannot be read.
  explicit TModuleSettings(const QString& SettingsPath);

  // Dir unchanged when it holds a path separator ("/" or "\"), otherwise the
  // folder Dir under the current folder.
  static QString ResolveDatabaseDir(const QString& Dir);

  const QString& DatabaseDir() const noexcept { return FDatabaseDir; }
  // Stores ResolveDatabaseDir(Dir).
  void SetDatabaseDir(const QString& Dir) { FDatabaseDir = ResolveDatabaseDir(Dir); }
  // The database file of the folder.
  QString DatabaseFile() const;
  const QString& QueryURL() const noexcept { return FQueryURL; }
  void SetQueryURL(const QString& URL) { FQueryURL = URL; }

  // Stores Database and URL in the settings file now, with every other key
  // set in it. Raises ESettingsError naming the file (the file keeps its old
  // contents then).
  void Write();
  TSettingsFile& File() noexcept { return FFile; }

private:
  TSettingsFile FFile;
  QString FDatabaseDir;
  QString FQueryURL;
};

}  // namespace varnak
