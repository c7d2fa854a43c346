// gtfs-make-feed FOLDER STOP_TIMES: writes a generated GTFS feed of about
// STOP_TIMES stop times (700 routes of 20 stops over 2000 stations, with
// frequencies, calendar dates, parent stations, transfers, untimed stops and
// trips past midnight) into FOLDER and packs it as FOLDER.zip.
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

#include "planner/CommandLine.h"
#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/FeedGenerator.h"

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  QTextStream Err(stderr), Out(stdout);
  const QStringList Arguments = QCoreApplication::arguments();
  const bool Help = varnak::AsksForHelp(Arguments);
  if (Help || Arguments.size() != 3) {
    (Help ? Out : Err) << "Usage: gtfs-make-feed FOLDER STOP_TIMES (a generated feed in FOLDER and FOLDER.zip)\n";
    return Help ? 0 : 2;
  }
  varnak::TFeedShape Shape;
  Shape.Stations = 2000;
  Shape.Routes = 700;
  Shape.StopsPerTrip = 20;
  Shape.TripsPerRoute = std::max(1, int(Arguments[2].toLongLong() / (Shape.Routes * 2 * Shape.StopsPerTrip)));
  Shape.UntimedEvery = 7;
  Shape.NightTrips = true;
  try {
    const std::uint64_t Rows = varnak::GenerateFeed(Arguments[1], Shape);
    varnak::ZipFeedFolder(Arguments[1], Arguments[1] + ".zip");
    Out << Rows << " stop times\n";
  } catch (const varnak::EFeedError& Error) {
    Err << Error.what() << '\n';
    return 2;
  }
  return 0;
}
