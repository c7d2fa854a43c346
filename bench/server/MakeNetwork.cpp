// Writes a generated network as a timetable database in a new folder, for
// the query server's load runs and for timing whole commands on it:
//
//   server-make-network DIR [TOWNS ROUTE_PAIRS TOWNS_PER_ROUTE RUNS_PER_ROUTE SEED]
//
// Without a shape, the benchmark network (10,000 towns, 2,000 routes in both
// directions of 15 towns, 100 runs each: 6 million stop times; the shape of
// ConnectionQuery_bench). The database is written beside DIR and moved
// there when complete.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "planner/CommandLine.h"
#include "planner/data/DataMod.h"
#include "planner/data/NetworkGenerator.h"

namespace {

const char* const Usage =
    "usage: server-make-network DIR [TOWNS ROUTE_PAIRS TOWNS_PER_ROUTE RUNS_PER_ROUTE SEED]\n"
    "Writes a generated network as a timetable database in DIR, a folder that does not exist yet;\n"
    "without a shape the benchmark network (10,000 towns, 6 million stop times, about 85 MB).\n";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  if (varnak::AsksForHelp(argc, argv)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if ((argc != 2 && argc != 7) || QFileInfo::exists(argv[1])) {
    std::fputs(argc > 1 && QFileInfo::exists(argv[1]) ? "server-make-network: DIR exists\n" : "", stderr);
    std::fputs(Usage, stderr);
    return 2;
  }
  varnak::TNetworkShape Shape{.Towns = 10000,
                              .RoutePairs = 2000,
                              .TownsPerRoute = 15,
                              .RunsPerRoute = 100,
                              .Seed = 2024,
                              .EveryDayChance = 0.4,
                              .SkipChance = 0.05};
  if (argc == 7) {
    Shape.Towns = std::atoi(argv[2]);
    Shape.RoutePairs = std::atoi(argv[3]);
    Shape.TownsPerRoute = std::atoi(argv[4]);
    Shape.RunsPerRoute = std::atoi(argv[5]);
    Shape.Seed = static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 10));
  }
  const QString Dir = QDir(argv[1]).absolutePath(), Partial = Dir + ".partial";
  try {
    QDir(Partial).removeRecursively();
    QDir().mkpath(Partial);
    {
      varnak::TNoQuestions Questions;
      varnak::TRoutesDataModule Module(QString(), Questions, varnak::TSettingsWrite::Never);
      Module.SetDatabaseDir(Partial);
      Module.CreateDatabase();
      varnak::GenerateNetwork(Module.Database(), Shape);
    }
    if (!QDir().rename(Partial, Dir)) throw varnak::Exception("Cannot move " + Partial.toStdString());
  } catch (const varnak::Exception& Error) {
    std::fprintf(stderr, "server-make-network: %s\n", Error.what());
    return 1;
  }
  return 0;
}
