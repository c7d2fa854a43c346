// gtfs-load-graph DIR: the time that LoadGraph takes on the database in
// DIR: the first load, and the median of five loads after it (which may
// reuse what the first one built), with the graph's towns and edges.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "planner/CommandLine.h"
#include "planner/data/DataMod.h"
#include "planner/graph/ObjGraphStream.h"
#include "quillet/Library.h"

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  quillet::QuilletLoad();
  varnak::InitObjGraph();
  QTextStream Out(stdout), Err(stderr);
  const bool Help = varnak::AsksForHelp(argc, argv);
  if (Help || QCoreApplication::arguments().size() != 2) {
    (Help ? Out : Err) << "Usage: gtfs-load-graph DIR (the time that loading the database in DIR takes)\n";
    return Help ? 0 : 2;
  }
  varnak::TNoQuestions Questions;
  varnak::TRoutesDataModule Module(QCoreApplication::arguments()[1] + "/Varnak.ini", Questions,
                                   varnak::TSettingsWrite::Never);
  Module.SetDatabaseDir(QCoreApplication::arguments()[1]);
  std::vector<qint64> Times;
  for (int Run = 0; Run < 6; ++Run) {
    QElapsedTimer Timer;
    Timer.start();
    Module.LoadGraph();
    Times.push_back(Timer.nsecsElapsed());
  }
  std::sort(Times.begin() + 1, Times.end());
  Out << "LoadGraph: first " << Times[0] / 1e6 << " ms, then " << Times[3] / 1e6 << " ms (median of 5), "
      << Module.GetGraph().Nodes->GetSize() << " towns, " << Module.GetGraph().Edges->Count() << " edges\n";
  return 0;
}
