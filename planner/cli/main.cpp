// varnak-cli: the connection query on the command line (see QueryCommand.h).
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "planner/cli/QueryCommand.h"
#include "planner/data/Settings.h"
#include "planner/graph/ObjGraphStream.h"
#include "quillet/Library.h"

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  // The library's registrations, then the graph unit's.
  quillet::QuilletLoad();
  varnak::InitObjGraph();
  QCoreApplication::setApplicationName("varnak-cli");
  QTextStream Out(stdout), Err(stderr);
  return varnak::RunCommandLine(QCoreApplication::arguments(), varnak::DefaultSettingsPath(), Out, Err);
}
