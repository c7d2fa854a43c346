#include "planner/cli/CommandDatabase.h"

namespace varnak {

// The settings give only the default folder.
TCommandDatabase::TCommandDatabase(const QCommandLineParser& Parser, const QString& SettingsPath)
    : FModule(Parser.isSet("database") ? QString() : SettingsPath, FQuestions, TSettingsWrite::Never) {
  // A command never writes, so a file it can read is enough.
  FModule.SetDatabaseDir(Parser.isSet("database") ? Parser.value("database") : FModule.GetDatabaseDir(),
                         TDatabaseAccess::ReadOnly);
  // The model is read from the cache beside the database while it is
  // current, so a question costs the search, not the load.
  FModule.SetModelSourcing(TModelSourcing::CacheFile);
}

}  // namespace varnak
