/*
 * Runs the import command through RunCommandLine inside the test process and judges it by its exit
 * status, by the text it prints and by what later query and towns commands find in the new
 * database. Each test works in its own temporary folder, where SetUp writes a small feed that a
 * test may overwrite with a changed one before it imports. The parameterised suite at the end
 * covers refusals, which must print one reason, nothing on the output, and leave no database
 * folder behind.
 */
#include "planner/cli/ImportCommand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "planner/cli/QueryCommand.h"
#include "tests/planner/gtfs/FeedTesting.h"

namespace varnak::test {
namespace {

class ImportCommand : public testing::Test {
protected:
  void SetUp() override { WriteFeedFolder(Feed(), BaseFeed()); }
  QString Feed() const { return Temporary.filePath("feed"); }
  QString Database() const { return Temporary.filePath("db"); }
  // Out and Err are emptied first, so after each call they hold the output of that call alone. The
  // program name goes in front because the command line is read as a full argument list. The
  // settings path lies in the temporary folder, which keeps the user's own settings out of the
  // test.
  int Run(QStringList Arguments) {
    Out.clear();
    Err.clear();
    QTextStream OutStream(&Out), ErrStream(&Err);
    Arguments.prepend("varnak-cli");
    return RunCommandLine(Arguments, Temporary.filePath("Varnak.ini"), OutStream, ErrStream);
  }
  QTemporaryDir Temporary;
  QString Out, Err;
};

TEST_F(ImportCommand, ImportsAndPrintsTheSummary) {
  // 7 January 2026 is a Wednesday; the import takes the whole week around it, Monday the 5th to
  // Sunday the 11th.
  ASSERT_EQ(Run({"import-gtfs", Feed(), "--database", Database(), "--week-of", "2026-01-07"}), 0) << Err.toStdString();
  EXPECT_EQ(Out, "Imported 3 towns, 1 routes, 1 runs and 3 stop times for the week of 2026-01-05 to 2026-01-11.\n");
  EXPECT_EQ(Run({"query", "--database", Database(), "--from", "Alder", "--to", "Cedar", "--time", "07.00"}), 0);
  EXPECT_EQ(Out, "R1 08:00\tAlder\t08.00\tCedar\t08.20\n");
  // Again without --replace: the route exists.
  EXPECT_EQ(Run({"import-gtfs", Feed(), "--database", Database(), "--week-of", "2026-01-07"}), ExitBadInput);
  EXPECT_EQ(Err, "The database already has a route or table named 'R1 0 1'; nothing was imported\n");
  EXPECT_EQ(Run({"import-gtfs", Feed(), "--database", Database(), "--week-of", "2026-01-07", "--replace"}), 0);
}

// The query prints one leg a line, its fields between tabs: a tab or line
// break in a feed's name becomes a blank when imported.
TEST_F(ImportCommand, ControlCharactersInNamesKeepTheOutputsFields) {
  // The names stand in quotes because CSV allows a line break inside a field only there. The tab
  // and the break each become one blank; the output then shows a town's blank as an underscore
  // (Al_der) but keeps the vehicle's (R 1).
  WriteFeedFolder(Feed(), With(BaseFeed(), {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\na,\"Al\tder\",50.0,10.0\n"
                                                          "b,Birch,50.01,10.0\nc,\"Ce\ndar\",50.02,10.0\n"},
                                            {"routes.txt", "route_id,route_short_name\nr,\"R\t1\"\n"}}));
  ASSERT_EQ(Run({"import-gtfs", Feed(), "--database", Database(), "--week-of", "2026-01-07"}), 0) << Err.toStdString();
  EXPECT_EQ(Run({"query", "--database", Database(), "--from", "Al der", "--to", "Ce dar", "--time", "07.00"}), 0)
      << Err.toStdString();
  EXPECT_EQ(Out.toStdString(), "R 1 08:00\tAl_der\t08.00\tCe_dar\t08.20\n");
}

// One stop name for two places: each is named by its lines, and found as
// people type it; the bare name is refused with both suggested.
TEST_F(ImportCommand, PlacesOfOneNameAreToldApartByTheirLines) {
  // The two stops called 86 St lie 0.19 degrees of latitude apart, about 21 km, so they are
  // different places. Route 4 calls at the first and route R at the second, which gives the names
  // 86 St (4) and 86 St (R).
  WriteFeedFolder(Feed(), With(BaseFeed(), {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\na,Alder,50.0,10.0\n"
                                                          "b,86 St,50.01,10.0\nc,Cedar,50.02,10.0\n"
                                                          "b2,86 St,50.2,10.0\nd,Dover,50.21,10.0\n"},
                                            {"routes.txt", "route_id,route_short_name\nr,4\ns,R\n"},
                                            {"trips.txt", "route_id,service_id,trip_id\nr,wk,t1\ns,wk,t2\n"},
                                            {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                                                               "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:10:00,b,2\n"
                                                               "t1,08:20:00,08:20:00,c,3\nt2,09:00:00,09:00:00,b2,1\n"
                                                               "t2,09:10:00,09:10:00,d,2\n"}}));
  ASSERT_EQ(Run({"import-gtfs", Feed(), "--database", Database(), "--week-of", "2026-01-07"}), 0) << Err.toStdString();
  EXPECT_EQ(Run({"towns", "--database", Database(), "--match", "86"}), 0) << Err.toStdString();
  EXPECT_EQ(Out, "86 St (4)\n86 St (R)\n");
  EXPECT_EQ(Run({"query", "--database", Database(), "--from", "86 st r", "--to", "dover", "--time", "07.00"}), 0)
      << Err.toStdString();
  EXPECT_EQ(Out, "R 09:00\t86_St_(R)\t09.00\tDover\t09.10\n");
  EXPECT_EQ(Run({"query", "--database", Database(), "--from", "86 St", "--to", "Cedar", "--time", "07.00"}),
            ExitBadInput);
  EXPECT_EQ(Err, "The town '86 St' is ambiguous. Did you mean: 86 St (4), 86 St (R)?\n");
}

struct TBadCase {
  const char* Name;
  QStringList Arguments;  // after "import-gtfs FEED"
  TFeedFiles Changes;
  // The whole error text without its final line break, which the test adds.
  const char* Message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TBadCase. It makes failure messages show the case's name.
void PrintTo(const TBadCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ImportCommandRefuses : public ImportCommand, public testing::WithParamInterface<TBadCase> {};

TEST_P(ImportCommandRefuses, WithStatusTwoAndTheReason) {
  WriteFeedFolder(Feed(), With(BaseFeed(), GetParam().Changes));
  QStringList Arguments = GetParam().Arguments;
  // The cases are built before any fixture has a folder, so they write DB where the path belongs.
  // The anchors limit the replacement to an argument that is exactly DB.
  Arguments.replaceInStrings(QRegularExpression("^DB$"), Database());
  EXPECT_EQ(Run(QStringList{"import-gtfs", Feed()} + Arguments), ExitBadInput);
  EXPECT_EQ(Err.toStdString(), std::string(GetParam().Message) + "\n");
  EXPECT_EQ(Out, "");
  EXPECT_FALSE(QDir(Database()).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandRefuses,
    testing::Values(
        TBadCase{"BadFeed",
                 {"--database", "DB"},
                 {{"trips.txt", "route_id,service_id,trip_id\nr,wk,t1\nr,nope,t2\n"}},
                 "trips.txt:3: unknown service_id 'nope'"},
        TBadCase{"NoDatabase", {}, {}, "Missing --database"},
        TBadCase{"BadWeek", {"--database", "DB", "--week-of", "2026-13-01"}, {}, "Invalid --week-of '2026-13-01' (YYYY-MM-DD)"},
        TBadCase{"NoRunsInTheWeek",
                 {"--database", "DB", "--week-of", "2026-03-02", "--replace"},
                 {},
                 "The feed gives no runs in the week of 2026-03-02 to 2026-03-08 (its services run from 2026-01-05 "
                 "to 2026-02-01); nothing was imported"},
        TBadCase{"WeekPastTheLastDate",
                 {"--database", "DB", "--week-of", "9999-12-31"},
                 {},
                 "The week of 9999-12-31 ends after 9999-12-31, the last day an import can take"},
        TBadCase{"NegativeDistance",
                 {"--database", "DB", "--merge-distance", "-5"},
                 {},
                 "Invalid --merge-distance '-5' (metres, 0 or more)"}),
    [](const testing::TestParamInfo<TBadCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
