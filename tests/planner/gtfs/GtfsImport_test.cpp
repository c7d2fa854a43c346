/*
 * Imports small hand-made feeds and compares the resulting database, read back as text, with what
 * each import rule should give. Two tables drive most of it: feeds that are accepted, with their
 * routes, runs and warnings, and feeds that are refused, with the exact message. The remaining
 * tests look at the database file around an import: cancelling, replacing, leftover journals,
 * locks and files of killed imports, where the file must often stay byte for byte the same. Most
 * feeds are the base feed with a few files changed, and the week and today's date are fixed so
 * that results do not depend on the day of the run.
 */
#include "planner/gtfs/GtfsImport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "planner/data/DataErrors.h"
#include "planner/data/Schema.h"
#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/ImportProgress.h"
#include "tests/planner/data/FifoWatch.h"
#include "tests/planner/gtfs/FeedTesting.h"

namespace varnak::test {
namespace {

// Rows under this header fill seven columns, so a stop without station, type or code still ends in
// its commas.
const QByteArray StopsHeader = "stop_id,stop_name,stop_lat,stop_lon,parent_station,location_type,stop_code\n";
const QByteArray TimesHeader = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
const QByteArray CalendarHeader =
    "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n";

// 2026-01-07 is a Wednesday, so the imported week runs from Monday 2026-01-05 to Sunday
// 2026-01-11. Distance 0 keeps same-named stops at different positions apart unless a test asks
// for merging.
TImportOptions TestOptions(double MergeDistance = 0) {
  TImportOptions Options;
  Options.WeekOf = QDate(2026, 1, 7);
  Options.Today = QDate(2026, 1, 7);
  Options.MergeDistance = MergeDistance;
  return Options;
}

class ImportFixture : public testing::Test {
protected:
  QString FeedDir() const { return Temporary.filePath("feed"); }
  QString DatabaseDir() const { return Temporary.filePath("db"); }
  QString DatabaseFile() const { return QDir(DatabaseDir()).filePath("timetable.sqlite"); }
  TImportSummary Import(const TFeedFiles& Files, const TImportOptions& Options = TestOptions(),
                        TImportProgress* Progress = nullptr) {
    // The feed folder is emptied first, or a file left out of Files would survive from an earlier
    // import of the same test. The database folder is kept, so a second import meets the database
    // of the first.
    QDir(FeedDir()).removeRecursively();
    WriteFeedFolder(FeedDir(), Files);
    return ImportFeed(FeedDir(), DatabaseDir(), Options, Progress);
  }
  // The message of the error that importing Files raises.
  template <typename TError>
  std::string Refusal(const TFeedFiles& Files, const TImportOptions& Options = TestOptions(),
                      TImportProgress* Progress = nullptr) {
    // Catches just the error type the test names; any other exception escapes and fails the test.
    // The text returned after a successful import cannot match an expected message, so a feed that
    // is wrongly accepted is reported too.
    try {
      Import(Files, Options, Progress);
    } catch (const TError& Error) {
      return Error.what();
    }
    return "(imported)";
  }
  QTemporaryDir Temporary;
};

// ---------------------------------------------------------------------------
// One feed per rule, and the database (and warnings) it gives.

struct TRuleCase {
  // Also becomes part of the test's name, so it holds letters and digits only and must be unique
  // within the table.
  const char* Name;
  // Laid over the base feed by With: a file named here replaces the base file as a whole, and an
  // empty text removes it.
  TFeedFiles Changes;
  // A run shows the departure at its stops except the last, which shows the arrival: Birch with
  // 08:10:00,08:11:00 reads 08:11:00 in mid-trip and 08:10:00 at the end.
  const char* Expected;  // DumpDatabase, then "--" and the warnings
  // In metres. The Birch stops at latitudes 50.01 and 50.0103 are about 33 m apart, so 50 joins
  // them and 0 does not; the two 86 St stops are some 22 km apart and stay separate at 50.
  double MergeDistance = 0;
};

// GoogleTest finds this by its name and argument types and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const TRuleCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ImportRule : public ImportFixture, public testing::WithParamInterface<TRuleCase> {};

// Database and warnings are compared as one text, so a case fails on an unexpected warning even
// when its timetable is right.
TEST_P(ImportRule, GivesTheDatabase) {
  const TImportSummary Summary = Import(With(BaseFeed(), GetParam().Changes), TestOptions(GetParam().MergeDistance));
  EXPECT_EQ((DumpDatabase(DatabaseDir()) + "--\n" + Summary.Warnings.Text()).toStdString(), GetParam().Expected);
}

const QByteArray TwoTrips = "route_id,service_id,trip_id,direction_id\nr,wk,t1,0\nr,wk,t2,0\n";

// Some results worked out. A headway of 600 s from 08:00 to 08:30 gives runs at 08:00, 08:10 and
// 08:20, the end itself excluded. Distances 0, 3 and 4 put the untimed stop three quarters into 20
// minutes, at 08:15. A start at 25:10 is 01:10 a day later, so mtwhf becomes twhfs, and 49:00
// shifts by two days. In CalendarDatesAddAndRemove the 7th takes out Wednesday, the 10th adds
// Saturday, and the 14th lies outside the week and changes nothing.
const TRuleCase RuleCases[] = {
    {"OneTripOneRouteOneRun", {}, "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"PlatformBelongsToItsStation",
     {{"stops.txt", StopsHeader + "A,Alder Station,50.0,10.0,,1,\na,Alder platform 1,50.0,10.0,A,0,\n"
                                  "b,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"}},
     "R1 0 1: Alder_Station, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"StopsInOneTownInARowAreOneStop",
     {{"stops.txt", StopsHeader + "A,Alder Station,50.0,10.0,,1,\na,Alder 1,50.0,10.0,A,0,\n"
                                  "a2,Alder 2,50.0,10.0,A,0,\nb,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:02:00,08:03:00,a2,2\n"
                                       "t1,08:10:00,08:11:00,b,3\nt1,08:20:00,08:20:00,c,4\n"}},
     "R1 0 1: Alder_Station, Birch, Cedar\n  R1 08:03 | 08:03:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"TransferJoinsStopsIntoOneTown",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"
                                  "b2,Birch East,50.01,10.01,,,\n"},
      {"transfers.txt", "from_stop_id,to_stop_id,transfer_type\nb2,b,2\n"},
      {"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b2,2\nt2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n"},
    {"TransferTypeThreeKeepsStopsApart",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"
                                  "b2,Birch East,50.01,10.01,,,\n"},
      {"transfers.txt", "from_stop_id,to_stop_id,transfer_type\nb2,b,3\n"},
      {"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b2,2\nt2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "R1 0 2: Alder, Birch_East, Cedar\n  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n"},
    // One name, two places served by the same line: the lines, then a number.
    {"SameNameSameLinesGetsANumber",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"
                                  "b2,Birch,50.0103,10.0,,,B2\n"},
      {"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b2,2\nt2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch_(R1), Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "R1 0 2: Alder, Birch_(R1)_2, Cedar\n  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n"},
    // One name, two places (too far apart to merge) served by other lines:
    // each named by its lines, numbers by their value, each line once.
    {"NameSharedByPlacesOfOtherLines",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,86 St,50.01,10.0,,,A1\nc,Cedar,50.02,10.0,,,\n"
                                  "d,Dover,50.2,10.0,,,\nb2,86 St,50.21,10.0,,,A2\ne,Elm,50.22,10.0,,,\n"},
      {"routes.txt", "route_id,route_short_name,route_long_name\nr10,10,\nr4,4,\nr6,6,\nr6x,6,\nrr,,Ridge line\n"},
      {"trips.txt", "route_id,service_id,trip_id\nr10,wk,t1\nr4,wk,t2\nr6,wk,t3\nr6x,wk,t4\nrr,wk,t5\n"},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:10:00,b,2\n"
                                       "t2,08:00:00,08:00:00,a,1\nt2,08:10:00,08:10:00,b,2\n"
                                       "t3,08:10:00,08:10:00,b,1\nt3,08:20:00,08:20:00,c,2\n"
                                       "t4,08:10:00,08:10:00,b,1\nt4,08:20:00,08:20:00,c,2\n"
                                       "t5,08:00:00,08:00:00,d,1\nt5,08:10:00,08:10:00,b2,2\nt5,08:20:00,08:20:00,e,3\n"}},
     "10 1: Alder, 86_St_(4_6_10)\n  10 08:00 | 08:00:00 08:10:00 | mtwhf\n"
     "4 1: Alder, 86_St_(4_6_10)\n  4 08:00 | 08:00:00 08:10:00 | mtwhf\n"
     "6 1: 86_St_(4_6_10), Cedar\n  6 08:10 | 08:10:00 08:20:00 | mtwhf\n"
     "6 2: 86_St_(4_6_10), Cedar\n  6 08:10 2 | 08:10:00 08:20:00 | mtwhf\n"
     "Ridge line 1: Dover, 86_St_(Ridge_line), Elm\n"
     "  Ridge line 08:00 | 08:00:00 08:10:00 08:20:00 | mtwhf\n--\n",
     50},
    {"MergeDistanceJoinsSameNameNearby",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,Birch,50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"
                                  "b2,Birch,50.0103,10.0,,,B2\n"},
      {"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b2,2\nt2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n",
     50},
    {"BlanksInsideQuotesAroundValuesAreDropped",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\n\"b\",\"Birch\",50.01,10.0,,,\nc,Cedar,50.02,10.0,,,\n"
                                  "\"b2 \",\"Birch \",50.0103,10.0,,,B2\n"},
      {"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,\" b2\",2\nt2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n",
     50},
    {"NameOfAFixedColumnGetsSuffix",
     {{"stops.txt", StopsHeader + "a,Alder,50.0,10.0,,,\nb,Birch,50.01,10.0,,,\nc,Days,50.02,10.0,,,\n"}},
     "R1 0 1: Alder, Birch, Days_(R1)\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"RepeatedTownSplitsTheRoute",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"
                                       "t1,08:30:00,08:30:00,b,4\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "R1 0 2: Cedar, Birch\n  R1 08:00 | 08:20:00 08:30:00 | mtwhf\n--\n"},
    {"RouteNameFallsBackToLongName",
     {{"routes.txt", "route_id,route_short_name,route_long_name\nr,,River line\n"},
      {"trips.txt", "route_id,service_id,trip_id\nr,wk,t1\n"}},
     "River line 1: Alder, Birch, Cedar\n  River line 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"RouteNamesUniqueWithoutCase",
     {{"routes.txt", "route_id,route_short_name\nr,x\ns,X\n"},
      {"trips.txt", "route_id,service_id,trip_id\nr,wk,t1\ns,wk,t2\n"},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b,2\n"}},
     "X 2: Alder, Birch\n  X 09:00 | 09:00:00 09:10:00 | mtwhf\n"
     "x 1: Alder, Birch\n  x 08:00 | 08:00:00 08:10:00 | mtwhf\n--\n"},
    {"SameDepartureGetsVehicleCounter",
     {{"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\n"
                                       "t2,08:00:00,08:00:00,a,1\nt2,08:12:00,08:12:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 08:00 | 08:00:00 08:10:00 | mtwhf\n  R1 08:00 2 | 08:00:00 08:12:00 | mtwhf\n--\n"},
    {"FrequenciesGiveOneRunPerDeparture",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,08:00:00,08:30:00,600\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "  R1 08:10 | 08:10:00 08:21:00 08:30:00 | mtwhf\n  R1 08:20 | 08:20:00 08:31:00 08:40:00 | mtwhf\n--\n"},
    {"EmptyTimesInterpolatedEvenly",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,,,b,2\nt1,08:20:00,08:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:10:00 08:20:00 | mtwhf\n--\n"},
    {"EmptyTimesInterpolatedByDistance",
     {{"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence,shape_dist_traveled\n"
                         "t1,08:00:00,08:00:00,a,1,0\nt1,,,b,2,3\nt1,08:20:00,08:20:00,c,3,4\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:15:00 08:20:00 | mtwhf\n--\n"},
    {"TripAfterMidnightRunsNextDay",
     {{"stop_times.txt", TimesHeader + "t1,25:10:00,25:10:00,a,1\nt1,25:20:00,25:20:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 01:10 | 01:10:00 01:20:00 | twhfs\n--\n"},
    {"TimesPastTwoDays",
     {{"stop_times.txt", TimesHeader + "t1,49:00:00,49:00:00,a,1\nt1,49:20:00,49:20:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 01:00 | 01:00:00 01:20:00 | whfsu\n--\n"},
    {"RunPassingMidnightKeepsItsDays",
     {{"stop_times.txt", TimesHeader + "t1,23:50:00,23:50:00,a,1\nt1,24:05:00,24:05:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 23:50 | 23:50:00 00:05:00 | mtwhf\n--\n"},
    {"CalendarDatesAddAndRemove",
     {{"calendar_dates.txt", "service_id,date,exception_type\nwk,20260107,2\nwk,20260110,1\nwk,20260114,2\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mthfs\n--\n"},
    {"CalendarDatesAlone",
     {{"calendar.txt", ""}, {"calendar_dates.txt", "service_id,date,exception_type\nwk,20260106,1\nwk,20260108,1\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | th\n--\n"},
    {"ServiceOutsideTheWeekIsSkipped",
     {{"calendar.txt", CalendarHeader + "wk,1,1,1,1,1,0,0,20260105,20260201\nlate,1,1,1,1,1,0,0,20260201,20260301\n"},
      {"trips.txt", "route_id,service_id,trip_id,direction_id\nr,wk,t1,0\nr,late,t2,0\n"},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 08:00 | 08:00:00 08:10:00 | mtwhf\n--\n"
     "1 x trips skipped: their service runs on no day of the week\n"
     "    trips.txt:3: trip 't2' has no day in the week\n"},
    {"FewerThanTwoTimedStopsIsSkipped",
     {{"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,,,b,2\nt1,,,c,3\n"
                                       "t2,09:00:00,09:00:00,a,1\nt2,09:10:00,09:10:00,b,2\n"}},
     "R1 0 1: Alder, Birch\n  R1 09:00 | 09:00:00 09:10:00 | mtwhf\n--\n"
     "1 x trips skipped: fewer than two timed stops\n"
     "    trips.txt:2: trip 't1' has fewer than two timed stops\n"},
    {"UntimedEndStopsAreDropped",
     {{"stop_times.txt", TimesHeader + "t1,,,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"}},
     "R1 0 1: Birch, Cedar\n  R1 08:11 | 08:11:00 08:20:00 | mtwhf\n--\n"
     "1 x untimed stops at a trip's ends (dropped)\n    trips.txt:2: trip 't1' starts or ends with stops without times\n"},
    {"ScatteredTripRowsAreGathered",
     {{"trips.txt", "route_id,service_id,trip_id,direction_id\nr,wk,t1,0\nr,wk,t2,0\nr,wk,t3,0\n"},
      {"stop_times.txt", TimesHeader + "t3,07:00:00,07:00:00,a,1\nt1,08:20:00,08:20:00,c,3\nt2,09:00:00,09:00:00,a,1\n"
                                       "t1,08:00:00,08:00:00,a,1\nt2,09:10:00,09:10:00,b,2\nt1,08:10:00,08:11:00,b,2\n"
                                       "t2,09:20:00,09:20:00,c,3\n"}},
     "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
     "  R1 09:00 | 09:00:00 09:10:00 09:20:00 | mtwhf\n--\n"
     "1 x trips skipped: fewer than two timed stops\n    trips.txt:4: trip 't3' has fewer than two timed stops\n"},
    {"ControlCharactersInNamesBecomeBlanks",
     {{"stops.txt", "stop_id,stop_name,stop_code\na,\"Alder\tNorth\",\nb,\"Birch\nEnd\r\n\",\nc,Birch End,\"C\x01\"\n"},
      {"routes.txt", "route_id,route_short_name\nr,\"R\n1\"\n"}},
     "R 1 0 1: Alder_North, Birch_End_(R_1), Birch_End_(R_1)_2\n  R 1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
    {"AcceptsWhatRealFeedsHold",
     {{"stops.txt", "\xEF\xBB\xBFstop_lon,stop_id,extra,stop_name,stop_lat\r\n"
                    "10.0,a,x,\"Alder, \"\"Old\"\" Town\",50.0\r\n10.0,b,,Birch,50.01\r\n10.0,c,,Cedar,50.02\r\n\r\n"},
      {"routes.txt", "route_id,route_long_name,route_short_name\nr,\"River\nline\",R1\n"},
      {"stop_times.txt", "stop_sequence,stop_id,departure_time,arrival_time,trip_id\n"
                         "1,a,8:00:00,8:00:00,t1\n2,b,8:11:00,8:10:00,t1\n3,c,8:20:00,8:20:00,t1\n\n\n"}},
     "R1 0 1: Alder,_\"Old\"_Town, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n--\n"},
};

// The case name takes the place of a running number in the test name, so one rule can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Rules, ImportRule, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<TRuleCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Bad feeds, refused with the place and the fault, and nothing written.

struct TRefusedCase {
  const char* Name;
  TFeedFiles Changes;
  const char* Message;
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ImportRefused : public ImportFixture, public testing::WithParamInterface<TRefusedCase> {};

TEST_P(ImportRefused, NamesThePlaceAndWritesNothing) {
  EXPECT_EQ(Refusal<EFeedError>(With(BaseFeed(), GetParam().Changes)), GetParam().Message);
  // The temporary folder is new for each case, so a database file found here could only come from
  // the refused import.
  EXPECT_FALSE(QFile::exists(DatabaseFile()));
}

const TRefusedCase RefusedCases[] = {
    {"MissingStops", {{"stops.txt", ""}}, "stops.txt: the feed has no such file"},
    {"MissingStopTimes", {{"stop_times.txt", ""}}, "stop_times.txt: the feed has no such file"},
    {"MissingBothCalendars", {{"calendar.txt", ""}}, "calendar.txt: the feed has neither calendar.txt nor calendar_dates.txt"},
    {"MissingColumn",
     {{"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id\nt1,08:00:00,08:00:00,a\n"}},
     "stop_times.txt:1: missing column stop_sequence"},
    {"EmptyFile", {{"stop_times.txt", "\n"}}, "stop_times.txt:1: missing column trip_id"},
    {"MalformedTime",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:1:00,08:11:00,b,2\n"}},
     "stop_times.txt:3: malformed arrival_time '08:1:00'"},
    {"MalformedSequence",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,one\n"}},
     "stop_times.txt:2: malformed stop_sequence 'one'"},
    {"UnknownRoute", {{"trips.txt", "route_id,service_id,trip_id\nzz,wk,t1\n"}}, "trips.txt:2: unknown route_id 'zz'"},
    {"UnknownService", {{"trips.txt", "route_id,service_id,trip_id\nr,zz,t1\n"}}, "trips.txt:2: unknown service_id 'zz'"},
    {"UnknownStop",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,zz,3\n"}},
     "stop_times.txt:4: unknown stop_id 'zz'"},
    {"UnknownTrip", {{"stop_times.txt", TimesHeader + "t9,08:00:00,08:00:00,a,1\n"}}, "stop_times.txt:2: unknown trip_id 't9'"},
    {"DuplicateTrip", {{"trips.txt", "route_id,service_id,trip_id\nr,wk,t1\nr,wk,t1\n"}}, "trips.txt:3: duplicate trip_id 't1'"},
    {"LineCountsQuotedBreaks",
     {{"stops.txt", "stop_id,stop_name\na,\"Alder\nNorth\"\nb,Birch\na,Again\n"}},
     "stops.txt:5: duplicate stop_id 'a'"},
    {"LineCountsCrLf",
     {{"stops.txt", "stop_id,stop_name\r\na,\"Alder\r\nNorth\"\r\n\r\nb,Birch\r\na,Again\r\n"}},
     "stops.txt:6: duplicate stop_id 'a'"},
    {"MalformedDate",
     {{"calendar.txt", CalendarHeader + "wk,1,1,1,1,1,0,0,2026015,20260201\n"}},
     "calendar.txt:2: malformed start_date '2026015'"},
    {"MalformedWeekdayFlag",
     {{"calendar.txt", CalendarHeader + "wk,1,1,yes,1,1,0,0,20260105,20260201\n"}},
     "calendar.txt:2: malformed wednesday 'yes'"},
    {"ZeroHeadway",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,08:00:00,09:00:00,0\n"}},
     "frequencies.txt:2: headway_secs out of range '0' (60 to 604800)"},
    {"HeadwayUnderAMinute",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,00:00:00,09:00:00,1\n"}},
     "frequencies.txt:2: headway_secs out of range '1' (60 to 604800)"},
    {"FrequencyPastTwoDays",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,00:00:00,99999:00:00,600\n"}},
     "frequencies.txt:2: end_time '99999:00:00' is after 48:00:00"},
    {"FrequencyEndsBeforeItStarts",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,08:00:00,09:00:00,600\n"
                          "t1,10:00:00,09:30:00,600\n"}},
     "frequencies.txt:3: end_time '09:30:00' is not after start_time '10:00:00'"},
    {"FrequencyEndsAsItStarts",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,10:00:00,10:00:00,600\n"}},
     "frequencies.txt:2: end_time '10:00:00' is not after start_time '10:00:00'"},
    {"TooManyFrequencyRunsForATrip",
     {{"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nt1,00:00:00,48:00:00,60\n"
                          "t1,00:00:00,00:01:00,60\n"}},
     "frequencies.txt:3: trip 't1' gets more than 2880 runs from frequencies.txt"},
    {"StopTimesGoBackwards",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,07:50:00,07:51:00,b,2\nt1,08:20:00,08:20:00,c,3\n"}},
     "stop_times.txt:3: trip 't1' goes back in time (07:50:00 after 08:00:00)"},
    {"DepartureBeforeArrival",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,08:10:00,08:05:00,b,2\nt1,08:20:00,08:20:00,c,3\n"}},
     "stop_times.txt:3: trip 't1' goes back in time (08:05:00 after 08:10:00)"},
    {"StopTimesGoBackwardsInSequenceOrder",
     {{"trips.txt", TwoTrips},
      {"stop_times.txt", TimesHeader + "t1,08:20:00,08:20:00,c,3\nt2,09:00:00,09:00:00,a,1\nt1,08:00:00,08:00:00,a,1\n"
                                       "t2,09:10:00,09:10:00,b,2\nt1,30:10:00,30:11:00,b,2\n"}},
     "stop_times.txt:2: trip 't1' goes back in time (08:20:00 after 30:11:00)"},
    {"UnclosedQuoteInAName",
     {{"routes.txt", "route_id,route_short_name,route_long_name\nr,\"R1,River line\ns,R2,Sea line\n"}},
     "routes.txt:2: a quoted field is not closed"},
    {"UnclosedQuoteInATime",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1,\"08:10:00,08:11:00,b,2\nt1,08:20:00,08:20:00,c,3\n"}},
     "stop_times.txt:3: a quoted field is not closed"},
    {"TextAfterAClosingQuoteLeavesTheFieldOpen",
     {{"stops.txt", "stop_id,stop_name\na,\"Alder\" North\nb,Birch\nc,Cedar\n"}},
     "stops.txt:2: a quoted field is not closed"},
    {"RowOfCommasPastTheBound",
     {{"stops.txt", "stop_id,stop_name\na,Alder\nb,Birch" + QByteArray(2 << 20, ',') + "\nc,Cedar\n"}},
     "stops.txt:3: the row is longer than 1048576 bytes"},
    {"FieldPastTheBound",
     {{"stops.txt", "stop_id,stop_name\na,Alder\nb,\"" + QByteArray(2 << 20, 'B') + "\"\nc,Cedar\n"}},
     "stops.txt:3: the row is longer than 1048576 bytes"},
    {"ErrorQuotesAShortPieceOfTheField",
     {{"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\nt1," + QByteArray(100000, '8') + ",08:11:00,b,2\n"}},
     "stop_times.txt:3: malformed arrival_time '8888888888888888888888888888888888888888...'"},
};

INSTANTIATE_TEST_SUITE_P(Feeds, ImportRefused, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<TRefusedCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The database around an import.

// Cancels at the given call.
class TCancelAt : public TImportProgress {
public:
  // Reading stops the import when stop_times.txt is begun; Writing stops it after the first route
  // is reported written, when there is work to undo.
  enum TPoint { Reading, Writing };
  explicit TCancelAt(TPoint Point) : FPoint(Point) {}
  // Cancelling is done by throwing from the callback; the exception has to pass through the import
  // and reach the caller.
  void FileStarted(const QString& Name, std::uint64_t) override {
    if (FPoint == Reading && Name == "stop_times.txt") throw EImportCancelled("cancelled");
  }
  void RowsRead(std::uint64_t) override {}
  void RoutesWritten(int Written, int) override {
    if (FPoint == Writing && Written == 1) throw EImportCancelled("cancelled");
  }

private:
  TPoint FPoint;
};

TEST_F(ImportFixture, FailureOrCancelLeavesTheDatabaseByteIdentical) {
  Import(BaseFeed());
  const QByteArray Before = FileBytes(DatabaseFile());
  // FileBytes gives an empty result for a missing file, so without this check a database that was
  // never written would compare equal to itself later.
  ASSERT_FALSE(Before.isEmpty());
  // The new short name keeps clear of the R1 route already stored; otherwise an adding import
  // would meet the refusal of a taken name rather than the cancel under test.
  const TFeedFiles Other = With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,Other\n"},
                                             {"trips.txt", TwoTrips},
                                             {"stop_times.txt", TimesHeader + "t1,08:00:00,08:00:00,a,1\n"
                                                                              "t1,08:10:00,08:11:00,b,2\n"
                                                                              "t2,09:00:00,09:00:00,b,1\n"
                                                                              "t2,09:10:00,09:11:00,c,2\n"}});
  for (const TCancelAt::TPoint Point : {TCancelAt::Reading, TCancelAt::Writing}) {
    TCancelAt Cancel(Point);
    EXPECT_EQ(Refusal<EImportCancelled>(Other, TestOptions(), &Cancel), "cancelled");
    EXPECT_EQ(FileBytes(DatabaseFile()), Before);
  }
  // Besides the two cancels, a feed that is itself at fault must leave the same bytes: its trip
  // names a service that the calendar does not have.
  EXPECT_EQ(Refusal<EFeedError>(With(Other, {{"trips.txt", "route_id,service_id,trip_id\nr,zz,t1\n"}})),
            "trips.txt:2: unknown service_id 'zz'");
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
  // Replacing: the old file stays as it was, and no new file is left.
  TImportOptions Replace = TestOptions();
  Replace.Replace = true;
  // A fresh object cancels at the writing stage again, this time while the replacing import is at
  // work.
  TCancelAt Cancel(TCancelAt::Writing);
  EXPECT_EQ(Refusal<EImportCancelled>(Other, Replace, &Cancel), "cancelled");
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
  // Lists the folder's regular files, so a half-written new database left beside the old one would
  // appear here.
  EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files), QStringList{"timetable.sqlite"});
}

// A feed that gives no run in the week would leave a database without
// timetables (with --replace, an empty one): refused, whether adding or
// replacing, and the database stays byte for byte as it was.
TEST_F(ImportFixture, AFeedWithoutRunsInTheWeekIsRefusedAndChangesNothing) {
  Import(BaseFeed());
  const QByteArray Before = FileBytes(DatabaseFile());
  // The route is renamed so that, when adding, the missing runs and not a name clash are the
  // reason for the refusal.
  const TFeedFiles Other = With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,Other\n"}});
  for (const bool Replace : {false, true}) {
    TImportOptions Options = TestOptions();
    // The service ends on 2026-02-01, a month before this Wednesday, so no trip has a day in the
    // week.
    Options.WeekOf = QDate(2026, 3, 4);
    Options.Replace = Replace;
    EXPECT_EQ(Refusal<EFeedError>(Other, Options),
              "The feed gives no runs in the week of 2026-03-02 to 2026-03-08 (its services run from 2026-01-05 "
              "to 2026-02-01); nothing was imported");
    EXPECT_EQ(FileBytes(DatabaseFile()), Before);
    EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files), QStringList{"timetable.sqlite"});
  }
  // Every trip skipped gives no run either; a feed without dates says so.
  EXPECT_EQ(Refusal<EFeedError>(With(Other, {{"calendar.txt", ""},
                                             {"calendar_dates.txt", "service_id,date,exception_type\nwk,20260106,2\n"}})),
            "The feed gives no runs in the week of 2026-01-05 to 2026-01-11 (its services run on no date); nothing "
            "was imported");
  // The one calendar row left above removes a date (exception_type 2), so the service has no date
  // at all and the message cannot name a span.
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
}

// The week must lie in the calendar that dates are written in (years 1 to
// 9999), or the summary could not name its last day.
TEST_F(ImportFixture, AWeekPastTheLastDateIsRefused) {
  TImportOptions Options = TestOptions();
  // This day is a Friday, so its week would end on Sunday, the second day of the year 10000.
  Options.WeekOf = QDate(9999, 12, 31);
  EXPECT_EQ(Refusal<EFeedError>(BaseFeed(), Options),
            "The week of 9999-12-31 ends after 9999-12-31, the last day an import can take");
  // The week that a feed's own dates give is held to the same bound.
  Options.WeekOf.reset();
  // With no week asked for, the week comes from the service dates. They begin on Tuesday
  // 9999-12-28, in that same last week, and the message names this first date rather than the
  // week's Monday.
  EXPECT_EQ(Refusal<EFeedError>(With(BaseFeed(), {{"calendar.txt", CalendarHeader + "wk,1,1,1,1,1,1,1,99991228,99991231\n"}}),
                                Options),
            "The week of 9999-12-28 ends after 9999-12-31, the last day an import can take");
  EXPECT_FALSE(QFile::exists(DatabaseFile()));
}

// A route table holds at most MaxRouteTowns towns (SQLite's 2,000 columns
// less VEHICLE, DAYS and NOTES): a longer trip goes on in a second route
// from the town where the first ends, as a trip that visits a town twice.
TEST_F(ImportFixture, ATripOfMoreTownsThanATableHoldsIsSplit) {
  // More than one table can hold and less than two, so the trip must split exactly once.
  constexpr int Stops = 2500;
  QByteArray StopRows = "stop_id,stop_name\n", TimeRows = TimesHeader;
  QStringList First, Second, FirstTimes, SecondTimes;
  for (int Stop = 0; Stop < Stops; ++Stop) {
    // Padded to four digits, as in S0007, so the stops' names all have the same length and differ
    // from one another.
    const QString Name = QString("S%1").arg(Stop, 4, 10, QChar('0'));
    // One minute per stop from 08:00, so the last stop, number 2499, is reached at minute 2979, or
    // 49:39.
    const int Minutes = 8 * 60 + Stop;
    // The feed's form counts hours on past 24; Stored below wraps them at midnight, as the
    // database keeps them. Minute 2476 is 41:16 in the feed and 17:16 in the table.
    const QString Clock = QString("%1:%2:00").arg(Minutes / 60, 2, 10, QChar('0')).arg(Minutes % 60, 2, 10, QChar('0'));
    const QString Stored =
        QString("%1:%2:00").arg(Minutes / 60 % 24, 2, 10, QChar('0')).arg(Minutes % 60, 2, 10, QChar('0'));
    StopRows += Name.toUtf8() + ',' + Name.toUtf8() + '\n';
    // The stop's number serves as its stop_sequence, and arrival equals departure, so it makes no
    // difference which of the two a table stores.
    TimeRows += "t1," + Clock.toUtf8() + ',' + Clock.toUtf8() + ',' + Name.toUtf8() + ',' + QByteArray::number(Stop) + '\n';
    if (Stop < MaxRouteTowns) (First << Name, FirstTimes << Stored);
    // Starts one stop early on purpose: stop 1996 is the last town of the first part and the first
    // of the second, so a traveller can ride on across the split.
    if (Stop >= MaxRouteTowns - 1) (Second << Name, SecondTimes << Stored);
  }
  Import(With(BaseFeed(), {{"stops.txt", StopRows}, {"stop_times.txt", TimeRows}}));
  // The second part begins after midnight of the next day: one day later.
  EXPECT_EQ(DumpDatabase(DatabaseDir()),
            "R1 0 1: " + First.join(", ") + "\n  R1 08:00 | " + FirstTimes.join(' ') + " | mtwhf\n" + "R1 0 2: " +
                Second.join(", ") + "\n  R1 08:00 | " + SecondTimes.join(' ') + " | twhfs\n");
  // The limit is spelled out as a number here, 2,000 columns less three, so a change of
  // MaxRouteTowns is noticed although the lists above would follow it. The second part has 2500 -
  // 1997 + 1 = 504 towns.
  EXPECT_EQ(First.size(), 1997);
  EXPECT_EQ(Second.size(), Stops - 1997 + 1);
}

TEST_F(ImportFixture, AddsRoutesAndRefusesARouteNameTaken) {
  Import(BaseFeed());
  const TImportSummary Summary =
      Import(With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,R2\n"}}));
  // Counts the routes this import added, not those in the database, which now holds two.
  EXPECT_EQ(Summary.Routes, 1u);
  EXPECT_EQ(DumpDatabase(DatabaseDir()).toStdString(),
            "R1 0 1: Alder, Birch, Cedar\n  R1 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n"
            "R2 0 1: Alder, Birch, Cedar\n  R2 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n");
  const QByteArray Before = FileBytes(DatabaseFile());
  // The stored route is "R1 0 1": names that differ only in case count as the same, as SQLite
  // treats table names, and the message quotes the name from the new feed.
  EXPECT_EQ(Refusal<EDatabaseError>(With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,r1\n"}})),
            "The database already has a route or table named 'r1 0 1'; nothing was imported");
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
}

TEST_F(ImportFixture, ReplaceMakesTheDatabaseExactlyTheFeed) {
  Import(BaseFeed());
  TImportOptions Replace = TestOptions();
  Replace.Replace = true;
  const TImportSummary Summary = Import(With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,R9\n"}}), Replace);
  EXPECT_EQ(DumpDatabase(DatabaseDir()).toStdString(),
            "R9 0 1: Alder, Birch, Cedar\n  R9 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n");
  // The new database must end up under the old name, with no working file left beside it.
  EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files), QStringList{"timetable.sqlite"});
  EXPECT_EQ(Summary.Text().toStdString(),
            "Imported 3 towns, 1 routes, 1 runs and 3 stop times for the week of 2026-01-05 to 2026-01-11.\n");
}

// A writer stopped halfway (a kill, a full disk) leaves the old file with a
// hot rollback journal, or in write-ahead-log mode with a log not yet
// copied back. Replacing must give exactly the new database: none of the
// old file's logs may be rolled or read into the new one.
class ReplaceAfterAnInterruptedWrite : public ImportFixture, public testing::WithParamInterface<const char*> {
protected:
  // Copies the database folder's files into Folder while a writer is in
  // the middle of its work, as a crash would leave them.
  void CopyWhileWriting(const QString& Folder) {
    // The parameter is the SQLite journal mode; everything that differs between the two kinds of
    // crash below follows from this flag.
    const bool Log = QString(GetParam()) == "WAL";
    // QFile::copy does not create folders, so the target has to exist before the copying.
    QDir().mkpath(Folder);
    {
      // The enclosing block ends the lives of Writer and Query before removeDatabase, which Qt
      // requires: a connection still in use is not released properly.
      QSqlDatabase Writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
      Writer.setDatabaseName(DatabaseFile());
      ASSERT_TRUE(Writer.open());
      QSqlQuery Query(Writer);
      // Must come before BEGIN, because SQLite does not switch into or out of write-ahead logging
      // inside a transaction.
      ASSERT_TRUE(Query.exec(QString("PRAGMA journal_mode = ") + GetParam()));
      // A tiny cache spills the rollback journal's changes into the file.
      ASSERT_TRUE(Query.exec("PRAGMA cache_size = 2"));
      // Without this, SQLite could copy the log back into the database file once it had grown
      // enough, and the copy would hold no outstanding log.
      ASSERT_TRUE(Query.exec("PRAGMA wal_autocheckpoint = 0"));
      ASSERT_TRUE(Query.exec("BEGIN"));
      ASSERT_TRUE(Query.exec("CREATE TABLE filler (x)"));
      // 2000 rows of 500 random bytes are about 1 MB, far more than a cache of two pages holds, so
      // in rollback mode changed pages reach the file before any commit and its journal is needed
      // to undo them.
      ASSERT_TRUE(Query.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                             "INSERT INTO filler SELECT randomblob(500) FROM n"));
      // In write-ahead-log mode the change is committed, because a reader ignores log entries
      // without a commit. In rollback mode the transaction stays open, which is what leaves the
      // journal in place.
      if (Log) {
        ASSERT_TRUE(Query.exec("COMMIT"));
      }
      // The copy is taken while the connection is open. Closing the last connection copies a
      // write-ahead log back and deletes it, and ending the transaction deletes the rollback
      // journal.
      for (const QString Suffix : {"", "-journal", "-wal", "-shm"}) {
        if (QFile::exists(DatabaseFile() + Suffix)) {
          ASSERT_TRUE(QFile::copy(DatabaseFile() + Suffix, QDir(Folder).filePath("timetable.sqlite" + Suffix)));
        }
      }
      if (!Log) {
        ASSERT_TRUE(Query.exec("ROLLBACK"));
      }
    }
    QSqlDatabase::removeDatabase("writer");
    // Confirms that the log was copied along. Without it the folder would hold an ordinary
    // database and the test would pass without testing anything.
    ASSERT_TRUE(QFile::exists(QDir(Folder).filePath(Log ? "timetable.sqlite-wal" : "timetable.sqlite-journal")));
  }
};

TEST_P(ReplaceAfterAnInterruptedWrite, GivesExactlyTheNewDatabase) {
  Import(BaseFeed());
  const QString Crashed = Temporary.filePath("crashed");
  CopyWhileWriting(Crashed);
  TImportOptions Replace = TestOptions();
  Replace.Replace = true;
  // Import would write to the usual database folder, so the feed is written by hand and ImportFeed
  // is pointed at the crashed copy.
  WriteFeedFolder(FeedDir(), With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,R9\n"}}));
  ImportFeed(FeedDir(), Crashed, Replace, nullptr);
  // The -journal, -wal and -shm files must be gone as well: SQLite pairs them with a database by
  // name and could apply them to the new one.
  EXPECT_EQ(QDir(Crashed).entryList(QDir::Files), QStringList{"timetable.sqlite"});
  EXPECT_EQ(DumpDatabase(Crashed).toStdString(),
            "R9 0 1: Alder, Birch, Cedar\n  R9 08:00 | 08:00:00 08:11:00 08:20:00 | mtwhf\n");
  {
    // Opens the result as a later program would, which is when a stale log would be applied. The
    // integrity check answers "ok" for a sound file, and the count of 0 shows that the interrupted
    // writer's table did not come back.
    QSqlDatabase Check = QSqlDatabase::addDatabase("QSQLITE", "check");
    Check.setDatabaseName(QDir(Crashed).filePath("timetable.sqlite"));
    ASSERT_TRUE(Check.open());
    QSqlQuery Query(Check);
    ASSERT_TRUE(Query.exec("PRAGMA integrity_check") && Query.next());
    EXPECT_EQ(Query.value(0).toString(), "ok");
    ASSERT_TRUE(Query.exec("SELECT count(*) FROM sqlite_master WHERE name = 'filler'") && Query.next());
    EXPECT_EQ(Query.value(0).toInt(), 0);
  }
  QSqlDatabase::removeDatabase("check");
}

INSTANTIATE_TEST_SUITE_P(Logs, ReplaceAfterAnInterruptedWrite, testing::Values("DELETE", "WAL"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                           // The names say what each mode leaves behind: DELETE is SQLite's
                           // rollback-journal mode.
                           return std::string(Info.param) == "WAL" ? "WriteAheadLog" : "RollbackJournal";
                         });

// Another program in the middle of writing the database keeps it: the
// replace is refused rather than done under its writes.
TEST_F(ImportFixture, ReplaceRefusesADatabaseThatAnotherProgramWrites) {
  Import(BaseFeed());
  const QByteArray Before = FileBytes(DatabaseFile());
  {
    QSqlDatabase Writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
    Writer.setDatabaseName(DatabaseFile());
    ASSERT_TRUE(Writer.open());
    QSqlQuery Query(Writer);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement that needs it. Nothing is written under it, so the file's bytes can still be
    // compared afterwards.
    ASSERT_TRUE(Query.exec("BEGIN IMMEDIATE"));
    TImportOptions Replace = TestOptions();
    Replace.Replace = true;
    EXPECT_EQ(Refusal<EDatabaseError>(With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,R9\n"}}), Replace),
              "The database file " + DatabaseFile().toStdString() + " is locked by another program; nothing was imported");
    // Comes after the refused import, so the lock is held for the whole of it.
    ASSERT_TRUE(Query.exec("ROLLBACK"));
  }
  QSqlDatabase::removeDatabase("writer");
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
  EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files), QStringList{"timetable.sqlite"});
}

// A FIFO in the place of the database's rollback journal (which SQLite
// opens for reading whenever it finds one) is refused unread, by an adding
// and by a replacing import, and the database stays as it was.
TEST_F(ImportFixture, AFifoInPlaceOfTheJournalIsRefusedUnread) {
  Import(BaseFeed());
  const QByteArray Before = FileBytes(DatabaseFile());
  const QString Journal = DatabaseFile() + "-journal";
  const TFifoWatch Watch(Journal);
  // The watch must have been set up without a failure, or the later check that nobody opened the
  // FIFO would mean nothing.
  ASSERT_EQ(Watch.Failure(), "");
  for (const bool Replace : {false, true}) {
    TImportOptions Options = TestOptions();
    Options.Replace = Replace;
    EXPECT_EQ(Refusal<EDatabaseError>(With(BaseFeed(), {{"routes.txt", "route_id,route_short_name\nr,R9\n"}}), Options),
              "The database file " + Journal.toStdString() + " is not a regular file")
        << (Replace ? "replacing" : "adding");
  }
  // Asked after both imports, so it covers the adding and the replacing one together.
  EXPECT_FALSE(Watch.Opened());
  EXPECT_EQ(FileBytes(DatabaseFile()), Before);
  // QDir::Files alone lists regular files; QDir::System brings in the FIFO, which the refused
  // imports must have left where it was.
  EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files | QDir::System), (QStringList{"timetable.sqlite", "timetable.sqlite-journal"}));
}

// A replacing import that is killed leaves its new file behind; the next
// import removes those of processes that no longer run, and only those.
TEST_F(ImportFixture, AnImportRemovesTheNewFilesOfKilledImports) {
  Import(BaseFeed());
  const QString Ended = DatabaseFile() + ".import-2147483646";  // above any process id
  // Process 1 runs as long as the system does, so this file stands for an import still at work and
  // must be kept.
  const QString Running = DatabaseFile() + ".import-1";
  // What follows ".import-" is no process number, so the file cannot be tied to an ended import
  // and must be kept too.
  const QString Other = DatabaseFile() + ".import-notes";
  // WriteFeedFolder serves as a plain file writer here, adding one file at a time to the database
  // folder.
  for (const QString& File : {Ended, Running, Other}) WriteFeedFolder(DatabaseDir(), {{QFileInfo(File).fileName(), "x"}});
  for (const bool Replace : {false, true}) {
    TImportOptions Options = TestOptions();
    Options.Replace = Replace;
    // R2 is added beside R1 in the first round, and R3 replaces both in the second, so neither
    // import meets a name already taken.
    Import(With(BaseFeed(), {{"routes.txt", QByteArray("route_id,route_short_name\nr,") + (Replace ? "R3" : "R2") + "\n"}}),
           Options);
    EXPECT_FALSE(QFile::exists(Ended));
    EXPECT_TRUE(QFile::exists(Running));
    EXPECT_TRUE(QFile::exists(Other));
    // Puts the ended import's file back, since the first round removed it and the replacing import
    // must be seen to remove it as well.
    WriteFeedFolder(DatabaseDir(), {{QFileInfo(Ended).fileName(), "x"}});
  }
}

TEST_F(ImportFixture, CancelledImportIntoANewFolderLeavesNoDatabase) {
  TCancelAt Cancel(TCancelAt::Writing);
  EXPECT_EQ(Refusal<EImportCancelled>(BaseFeed(), TestOptions(), &Cancel), "cancelled");
  // Not even an empty database or a journal may remain, although the import had already reported a
  // route written.
  EXPECT_EQ(QDir(DatabaseDir()).entryList(QDir::Files), QStringList{});
}

struct TWeekCase {
  const char* Name;
  // Empty when the user asks for no week; the choice then falls to Today and the service dates.
  std::optional<QDate> WeekOf;
  QDate Today;
  // The expected first day of the chosen week, which is what the import summary gives as Week.
  QDate Monday;
};

void PrintTo(const TWeekCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ImportWeekChoice : public ImportFixture, public testing::WithParamInterface<TWeekCase> {};

TEST_P(ImportWeekChoice, TakesTheWeek) {
  TImportOptions Options = TestOptions();
  // Replaces the fixed week of TestOptions, also with an empty value, which is what makes the
  // import choose for itself.
  Options.WeekOf = GetParam().WeekOf;
  Options.Today = GetParam().Today;
  // wk runs from Thursday 2026-01-08 to 2026-02-01.
  EXPECT_EQ(Import(With(BaseFeed(), {{"calendar.txt", CalendarHeader + "wk,1,1,1,1,1,0,0,20260108,20260201\n"}}),
                   Options)
                .Week,
            GetParam().Monday);
}

// A given day wins over today: Thursday the 22nd gives Monday the 19th although today is the 9th.
// With none given, a today within the service dates gives its own week, so the 15th leads to the
// 12th. Before or after those dates the first full week is taken: service starts on Thursday the
// 8th, so the week of the 5th is incomplete and the 12th is chosen.
INSTANTIATE_TEST_SUITE_P(
    Weeks, ImportWeekChoice,
    testing::Values(TWeekCase{"WeekOfGiven", QDate(2026, 1, 22), QDate(2026, 1, 9), QDate(2026, 1, 19)},
                    TWeekCase{"TodayWhenValid", std::nullopt, QDate(2026, 1, 15), QDate(2026, 1, 12)},
                    TWeekCase{"FirstFullWeekBefore", std::nullopt, QDate(2025, 6, 1), QDate(2026, 1, 12)},
                    TWeekCase{"FirstFullWeekAfter", std::nullopt, QDate(2027, 6, 1), QDate(2026, 1, 12)}),
    [](const testing::TestParamInfo<TWeekCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
