/*
 * Takes exactly one folder after the command word, has the demo database created there and prints
 * its absolute path in native form.
 */
#include "planner/cli/DemoCommand.h"

#include <QDir>

#include "planner/data/DataErrors.h"
#include "planner/data/DemoDatabase.h"

namespace varnak {

int DemoCommand(const QCommandLineParser& Parser, QTextStream& Out) {
  const QStringList Positional = Parser.positionalArguments();
  if (Positional.size() < 2) RaiseDatabaseError("Usage: varnak-cli demo DIR (try --help)");
  // Positional[0] is the command word, so the third entry is the first surplus one.
  if (Positional.size() > 2)
    RaiseDatabaseError("Unexpected argument '" + Positional[2] + "' after 'demo " + Positional[1] +
                       "' (try --help)");
  CreateDemoDatabase(Positional[1]);
  Out << "Created the demo database in " << QDir::toNativeSeparators(QDir(Positional[1]).absolutePath())
      << '\n';
  return 0;
}

}  // namespace varnak
