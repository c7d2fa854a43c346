#pragma once
// The timetable database that a varnak-cli command reads: the folder that
// --database names, or else the Database setting of the settings file
// (read only then, and never written).

#include <QCommandLineParser>
#include <QString>

#include "planner/data/DataMod.h"
#include "planner/data/Questions.h"

namespace varnak {

// Owns the data module, opened read-only on the command's database; the
// model comes from the cache beside the database while it is current.
class TCommandDatabase {
public:
  // Raises EDatabaseError naming the folder when it is missing, not a
  // folder or holds no timetable database, or the settings file when it
  // cannot be read (only when --database is not given).
  TCommandDatabase(const QCommandLineParser& Parser, const QString& SettingsPath);
  TCommandDatabase(const TCommandDatabase&) = delete;
  TCommandDatabase& operator=(const TCommandDatabase&) = delete;

  TRoutesDataModule& Module() { return FModule; }

private:
  TNoQuestions FQuestions;
  TRoutesDataModule FModule;
};

}  // namespace varnak
