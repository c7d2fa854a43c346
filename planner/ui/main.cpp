// Varnak: the desktop timetable planner.

#include <QTextStream>
#include <cstdio>

#include "planner/Version.h"
#include "planner/data/Settings.h"
#include "planner/graph/ObjGraphStream.h"
#include "planner/ui/Application.h"
#include "planner/ui/Program.h"
#include "planner/ui/StartOptions.h"
#include "quillet/Library.h"

int main(int Argc, char** Argv) {
  QStringList Arguments;
  for (int I = 0; I < Argc; ++I) Arguments.append(QString::fromLocal8Bit(Argv[I]));
  // Answered before the application object exists: no display is needed.
  const varnak::TStartOptions Options = varnak::ReadStartOptions(Arguments);
  if (Options.Version || Options.Help) {
    QTextStream Out(stdout);
    if (Options.Version)
      Out << "varnak " << varnak::VarnakVersion << '\n';
    else
      Out << varnak::StartUsage();
    return 0;
  }
  varnak::TApplication Application(Argc, Argv);
  // The library's registrations, then the graph unit's.
  quillet::QuilletLoad();
  varnak::InitObjGraph();
  // Stays 1 when the handler below raises before Run returns, so a failed start ends with a
  // nonzero exit status.
  int ExitCode = 1;
  varnak::RunHandler([&ExitCode, &Options] {
    // The folder is entered before the settings path is asked for and the program is built; inside
    // the handler, an error from any of these steps takes the same route.
    if (Options.InDataFolder) varnak::EnterUserDataFolder();
    varnak::TProgram Program(varnak::DefaultSettingsPath());
    ExitCode = Program.Run();
  });
  // Program is local to the handler, so it is already destroyed here, even after an error, and
  // cannot outlive the library's registrations.
  quillet::QuilletUnload();
  return ExitCode;
}
