// varnak-cli: the connection query on the command line (see QueryCommand.h).
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "planner/cli/QueryCommand.h"
#include "planner/data/Settings.h"

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  QCoreApplication::setApplicationName("varnak-cli");
  QTextStream Out(stdout), Err(stderr);
  return varnak::RunCommandLine(QCoreApplication::arguments(), varnak::DefaultSettingsPath(), Out, Err);
}
