// Varnak: the desktop timetable planner.

#include "planner/data/Settings.h"
#include "planner/graph/ObjGraphStream.h"
#include "planner/ui/Application.h"
#include "planner/ui/Program.h"
#include "quillet/Library.h"

int main(int Argc, char** Argv) {
  varnak::TApplication Application(Argc, Argv);
  // The library's registrations, then the graph unit's.
  quillet::QuilletLoad();
  varnak::InitObjGraph();
  int ExitCode = 1;
  varnak::RunHandler([&ExitCode] {
    varnak::TProgram Program(varnak::DefaultSettingsPath());
    ExitCode = Program.Run();
  });
  quillet::QuilletUnload();
  return ExitCode;
}
