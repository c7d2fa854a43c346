/*
 * Runs whole varnak-cli command lines inside the test process and compares exit status, output and
 * error text. The base fixture fills a small timetable database through the data module and plain
 * SQL; RunCommandLine then opens the same folder by itself, as a separate program would. Derived
 * fixtures add a direct coach, another town, a second writer, read-only places or a FIFO. Tests
 * that depend on the state of the files first point the module at another folder, which closes its
 * database file before the command runs. ExitConnection doubles as the success status of commands
 * that look for no connection, such as help, version and demo.
 */
#include "planner/cli/QueryCommand.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

#include "planner/Version.h"
#include "planner/data/DatabaseStamp.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelCache.h"
#include "planner/data/Transaction.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/data/FifoWatch.h"
#include "tests/planner/data/ReadOnlyPath.h"

namespace varnak::test {
namespace {

class QueryCommand : public DataModFixture {
protected:
  // The base class goes first, since the lines after it use Module. A row holds the vehicle, one
  // time per town in the table's order, the days and the notes. The letter h is Thursday, so the
  // bus runs Monday to Friday and the ferry on Thursdays only. The bus reaches Bridge at 08:30,
  // which leaves 15 minutes to change to the ferry at 08:45; later tests count on that gap.
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
    Module->CreateTable("North", {"Old Town", "Bridge", "Hill"});
    Module->CreateTable("East", {"Bridge", "Port"});
    Exec("INSERT INTO North VALUES ('bus 1', '08:00:00', '08:30:00', '09:00:00', 'mtwhf', NULL)");
    // One time has seconds and the other has none; both spellings must be read.
    Exec("INSERT INTO East VALUES ('ferry', '08:45:00', '09:30', 'h', NULL)");
  }
  // Runs the command line and returns the exit status; output in Out, Err.
  int Run(QStringList Arguments) {
    // Emptied on each call, so a test that runs several commands checks only the latest one's
    // text.
    Out.clear();
    Err.clear();
    QTextStream OutStream(&Out), ErrStream(&Err);
    Arguments.prepend("varnak-cli");
    return RunCommandLine(Arguments, SettingsPath(), OutStream, ErrStream);
  }
  // Names the database folder outright, so these commands do not depend on a Database entry in the
  // settings file.
  QStringList Query(const QStringList& More) {
    return QStringList{"query", "--database", DatabaseDir()} + More;
  }
  QString Out, Err;
};

TEST_F(QueryCommand, PrintsOneLinePerLeg) {
  // The hour may be typed with one digit, while the output has two. Towns are printed with
  // underscores for blanks, but the vehicle keeps its blank, because the fields are separated by
  // tabs.
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Port", "--time", "7.30", "--day", "Thursday"})),
            ExitConnection);
  EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tBridge\t08.30\nferry\tBridge\t08.45\tPort\t09.30\n");
  EXPECT_EQ(Err, "");
}

TEST_F(QueryCommand, PrintsJson) {
  // No day is given, and the bus does not run at weekends, yet both day numbers are expected to be
  // 0: the answer must not depend on the day on which the test runs.
  EXPECT_EQ(Run(Query({"--from", "Old_Town", "--to", "Hill", "--time", "07.30", "--json"})), ExitConnection);
  EXPECT_EQ(Out,
            "{\"legs\":[{\"vehicle\":\"bus 1\",\"from\":\"Old_Town\",\"departure\":\"08.00\",\"to\":\"Hill\","
            "\"arrival\":\"09.00\",\"departureDay\":0,\"arrivalDay\":0}]}\n");
  Exec("UPDATE North SET VEHICLE = 'bus \"1\"\\'");
  EXPECT_EQ(Run(Query({"--from", "Old_Town", "--to", "Hill", "--time", "07.30", "--json"})), ExitConnection);
  EXPECT_TRUE(Out.contains("\"vehicle\":\"bus \\\"1\\\"\\\\\"")) << Out.toStdString();
}

// A typed town is read by the rule of every front end: blanks around it
// dropped, blanks and underscores inside it the same.
TEST_F(QueryCommand, ReadsTownsByTheOneTownRule) {
  for (const QString Typed : {"Old Town", " Old Town", "Old_Town  ", "\tOld_Town", " Old_Town "}) {
    EXPECT_EQ(Run(Query({"--from", Typed, "--to", " Hill ", "--time", "07.30"})), ExitConnection)
        << '"' << Typed.toStdString() << "\" " << Err.toStdString();
    EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tHill\t09.00\n");
  }
}

// Towns as people type them, in both commands: without regard to case,
// accents, blanks, underscores and hyphens, by words in any order; a name
// of several towns or of none is refused (status 2) with the nearest names.
TEST_F(QueryCommand, FindsTownsAsPeopleTypeThem) {
  // Old Port gives the word old a second match, so it becomes ambiguous, while old town still
  // names one town. South has no runs, but its towns count as known all the same.
  Module->CreateTable("South", {"Old Port", "Hill"});
  // Both commands must give the same answer to the same typed town. Old Twon is close enough to
  // suggest Old Town but not Old Port, and Zembla is near nothing, so its message ends without a
  // suggestion.
  const struct {
    QString Command, From;
    int Status;
    QString Err;
  } Cases[] = {
      {"query", "old town", ExitConnection, ""},
      {"query", "OLD-TOWN", ExitConnection, ""},
      {"query", "town old", ExitConnection, ""},
      {"journeys", "Öld Town", ExitConnection, ""},
      {"query", "Old Twon", ExitBadInput, "The town 'Old Twon' is not in the timetables. Did you mean: Old Town?\n"},
      {"journeys", "Brige", ExitBadInput, "The town 'Brige' is not in the timetables. Did you mean: Bridge?\n"},
      {"query", "Zembla", ExitBadInput, "The town 'Zembla' is not in the timetables\n"},
      {"query", "old", ExitBadInput, "The town 'old' is ambiguous. Did you mean: Old Port, Old Town?\n"},
      {"journeys", "old", ExitBadInput, "The town 'old' is ambiguous. Did you mean: Old Port, Old Town?\n"},
  };
  for (const auto& Case : Cases) {
    const QStringList Arguments{Case.Command, "--database", DatabaseDir(), "--from", Case.From, "--to", "hill",
                                "--time", "07.30"};
    EXPECT_EQ(Run(Arguments), Case.Status) << Arguments.join(' ').toStdString() << ": " << Err.toStdString();
    EXPECT_EQ(Err, Case.Err) << Arguments.join(' ').toStdString();
    // Only the common part of the line is compared, since journeys prints a summary line first and
    // indents its legs, and query does neither.
    if (Case.Status == ExitConnection) {
      EXPECT_TRUE(Out.contains("Old_Town\t08.00\tHill\t09.00")) << Out.toStdString();
    }
  }
}

// Wednesday night the bus leaves on Thursday: its times carry the day, in
// the text as "+1" (as journeys gives them) and in the JSON as the days
// after the day asked, with or without the journey planner.
TEST_F(QueryCommand, MarksTimesOfTheDaysAfterTheDayAsked) {
  // Asked at 23.00 on Wednesday, the 08.00 bus of that day is gone, so Thursday's is taken and
  // both its times are one day after the day asked.
  const QString NextDay = "bus 1\tOld_Town\t08.00+1\tHill\t09.00+1\n";
  const QString Json = "{\"legs\":[{\"vehicle\":\"bus 1\",\"from\":\"Old_Town\",\"departure\":\"08.00\",\"to\":\"Hill\","
                       "\"arrival\":\"09.00\",\"departureDay\":1,\"arrivalDay\":1}]}\n";
  // The options choose between the plain search and the journey planner, and the expected text is
  // the same for both. A change in how one of them counts days shows up here as a difference.
  const struct {
    QStringList More;
    QString Out;
  } Cases[] = {
      {{}, NextDay},
      {{"--fewest-changes"}, NextDay},
      {{"--change-time", "5"}, NextDay},
      {{"--json"}, Json},
      {{"--json", "--fewest-changes"}, Json},
  };
  for (const auto& Case : Cases) {
    const QStringList Arguments =
        Query(QStringList{"--from", "Old Town", "--to", "Hill", "--time", "23.00", "--day", "Wednesday"} + Case.More);
    EXPECT_EQ(Run(Arguments), ExitConnection) << Arguments.join(' ').toStdString();
    EXPECT_EQ(Out, Case.Out) << Arguments.join(' ').toStdString();
  }
}

// A run may take more than a day from its first town to its last (each of
// its rides less): the leg leaves on the day asked and arrives the next,
// however long, in every form of the answer.
TEST_F(QueryCommand, MarksTheDaysOfALegLongerThanADay) {
  Module->CreateTable("Long", {"Alpha", "Beta", "Gamma"});
  // The first ride takes 12 hours and the second, from 20:00 to 17:16, 21 hours and 16 minutes, so
  // the run lasts 33 hours and 16 minutes and arrives the next day. The clock times of the ends
  // alone, 08:00 and 17:16, would look like one day, which is why the days must be added up ride
  // by ride.
  Exec("INSERT INTO Long VALUES ('slow', '08:00:00', '20:00:00', '17:16:00', 'mtwhfsu', NULL)");
  const struct {
    QStringList More;
    QString Out;
  } Cases[] = {
      {{}, "slow\tAlpha\t08.00\tGamma\t17.16+1\n"},
      {{"--json"},
       "{\"legs\":[{\"vehicle\":\"slow\",\"from\":\"Alpha\",\"departure\":\"08.00\",\"to\":\"Gamma\","
       "\"arrival\":\"17.16\",\"departureDay\":0,\"arrivalDay\":1}]}\n"},
      {{"--fewest-changes"}, "slow\tAlpha\t08.00\tGamma\t17.16+1\n"},
  };
  for (const auto& Case : Cases) {
    const QStringList Arguments = Query(
        QStringList{"--from", "Alpha", "--to", "Gamma", "--time", "7.00", "--day", "Monday"} + Case.More);
    EXPECT_EQ(Run(Arguments), ExitConnection)
        << Arguments.join(' ').toStdString() << ": " << Err.toStdString();
    EXPECT_EQ(Out, Case.Out) << Arguments.join(' ').toStdString();
  }
}

// The same town twice, however typed: said as the search window says it.
TEST_F(QueryCommand, SaysWhenDepartureAndArrivalAreTheSameTown) {
  for (const QStringList& More : {QStringList{}, QStringList{"--fewest-changes"}}) {
    // The second town is typed with a leading blank and an underscore, so the two are equal only
    // after both were read by the town rule. The status is that of no connection, not of bad
    // input.
    EXPECT_EQ(Run(Query(QStringList{"--from", "Old Town", "--to", " Old_Town", "--time", "07.30"} + More)),
              ExitNoConnection);
    EXPECT_EQ(Out, "");
    EXPECT_EQ(Err, "Departure and arrival are the same town\n");
  }
}

// A route that cannot be read is named on the error stream; the question is
// still answered from the rest.
TEST_F(QueryCommand, WarnsOfUnreadableRoutes) {
  // The table loses the column of a town that the route is meant to serve, so East cannot be read
  // as a timetable. North is untouched, and the exit status stays that of a found connection
  // despite the warning.
  Exec("ALTER TABLE East DROP COLUMN Port");
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Hill", "--time", "7.30"})), ExitConnection);
  EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tHill\t09.00\n");
  EXPECT_EQ(Err,
            "Warning: The timetables of these routes could not be read and are left out of the search: East\n");
}

TEST_F(QueryCommand, NoConnectionIsStatusOne) {
  // Hill is the last town of its only route, and runs are followed in one direction, so nothing
  // leaves from there.
  EXPECT_EQ(Run(Query({"--from", "Hill", "--to", "Port", "--time", "07.30"})), ExitNoConnection);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Err, "No connection found\n");
  // A ferry of no weekday is not taken on any weekday.
  Exec("UPDATE East SET DAYS = '-'");
  // The Friday alone would not prevent a connection: with its old day letter the ferry would be
  // found six days on. Only the day mark without a weekday makes this fail.
  EXPECT_EQ(Run(Query({"--from", "Bridge", "--to", "Port", "--time", "07.30", "--day", "f"})),
            ExitNoConnection);
}

// The express runs on Thursdays only. Asked on Tuesday evening, the
// planner boards it at the depot, reached on Wednesday's local past
// midnight; the query, which reached Middle on Tuesday evening, waits there
// for it into Thursday and arrives as soon. The ferry from Bridge is waited
// for as many days.
TEST_F(QueryCommand, WaitsDaysForARunOfOneWeekday) {
  // Start has two ways towards the Thursday express: the shuttle to Middle in the evening, or the
  // local, which leaves at 23:50 and reaches the depot at 00:20 on the following day.
  Module->CreateTable("Shuttle", {"Start", "Middle"});
  Module->CreateTable("Local", {"Start", "Depot"});
  Module->CreateTable("Express", {"Depot", "Middle", "Harbour"});
  Exec("INSERT INTO Shuttle VALUES ('shuttle', '21:00', '21:10', NULL, NULL)");
  Exec("INSERT INTO Local VALUES ('local', '23:50', '00:20', NULL, NULL)");
  Exec("INSERT INTO Express VALUES ('express', '08:00', '08:20', '09:00', 'h', NULL)");
  // Counted from Tuesday, Thursday is +2. The journeys answer leaves on Wednesday at 23.50+1 and
  // arrives at 09.00+2, which is 9 hours 10 minutes, hence the 550 in its summary line; the 1
  // before it is the number of changes. Asked on Friday, the next Thursday is six days away, hence
  // the +6 of the last case.
  const struct {
    QString Command, From, To, Day, Out;
  } Cases[] = {
      {"query", "Start", "Harbour", "Tuesday", "shuttle\tStart\t21.00\tMiddle\t21.10\n"
                                               "express\tMiddle\t08.20+2\tHarbour\t09.00+2\n"},
      {"journeys", "Start", "Harbour", "Tuesday", "23.50+1\t09.00+2\t1\t550\n"
                                                  "\tlocal\tStart\t23.50+1\tDepot\t00.20+2\n"
                                                  "\texpress\tDepot\t08.00+2\tHarbour\t09.00+2\n"},
      {"query", "Bridge", "Port", "Tuesday", "ferry\tBridge\t08.45+2\tPort\t09.30+2\n"},
      {"query", "Bridge", "Port", "Friday", "ferry\tBridge\t08.45+6\tPort\t09.30+6\n"},
  };
  for (const auto& Case : Cases) {
    const QStringList Arguments{Case.Command, "--database", DatabaseDir(), "--from", Case.From, "--to", Case.To,
                                "--time", "20.00", "--day", Case.Day};
    EXPECT_EQ(Run(Arguments), ExitConnection) << Arguments.join(' ').toStdString() << ": " << Err.toStdString();
    EXPECT_EQ(Out, Case.Out) << Arguments.join(' ').toStdString();
  }
}

TEST_F(QueryCommand, BadInputIsStatusTwoAndNamed) {
  // The cases below need a folder without a database and an ordinary file where a folder is
  // expected. Both are made here under names that the cases repeat.
  ASSERT_TRUE(QDir(Folder.path()).mkpath("empty"));
  QFile Plain(Folder.filePath("plain"));
  ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
  Plain.close();
  // Several cases fix which check comes first. The towns A and B exist nowhere, yet the message
  // must be about the folder, so the folder is checked before the towns. In search query, only the
  // first word counts as the command, although the second would be a valid one. A bracketed
  // [--json], as written in usage texts, is an argument and not an option.
  const struct {
    QStringList Arguments;
    QString Message;
  } Cases[] = {
      {Query({"--from", "Hill", "--to", "Port", "--time", "25.00"}), "Invalid Time"},
      {Query({"--from", "Hill", "--to", "Port", "--time", "ab.cd"}), "Invalid Time"},
      // Read as 00.30 and 08.05 once; the search window and the grids refuse them too.
      {Query({"--from", "Hill", "--to", "Port", "--time", "0830"}), "Invalid Time"},
      {Query({"--from", "Hill", "--to", "Port", "--time", "8.5"}), "Invalid Time"},
      {Query({"--from", "Hill", "--to", "Port", "--time", "08.00", "--day", "Someday"}),
       "Invalid day 'Someday'"},
      {Query({"--from", "Hill", "--to", "Atlantis", "--time", "08.00"}), "'Atlantis'"},
      {Query({"--from", "Hill", "--time", "08.00"}), "Missing --to"},
      {{"query", "--database", Folder.filePath("none"), "--from", "A", "--to", "B", "--time", "08.00"},
       "The database folder " + Folder.filePath("none") + " does not exist"},
      {{"query", "--database", Folder.filePath("plain"), "--from", "A", "--to", "B", "--time", "08.00"},
       Folder.filePath("plain") + " is not a folder"},
      {{"query", "--database", Folder.filePath("empty"), "--from", "A", "--to", "B", "--time", "08.00"},
       "There is no timetable database in " + Folder.filePath("empty")},
      {{}, "No command given"},
      {{"search"}, "Unknown command 'search'"},
      {{"search", "query"}, "Unknown command 'search'"},
      {Query({"--from", "Hill", "--to", "Port", "--time", "08.00", "[--json]"}),
       "Unexpected argument '[--json]' after 'query'"},
      {{"journeys", "now"}, "Unexpected argument 'now' after 'journeys'"},
      {{"demo"}, "Usage: varnak-cli demo DIR"},
      {{"demo", Folder.filePath("new"), "more"}, "Unexpected argument 'more'"},
      {{"demo", Folder.filePath("plain")}, Folder.filePath("plain") + " exists"},
      {{"query", "--nonsense"}, "nonsense"},
  };
  for (const auto& Case : Cases) {
    // Each case lists only the telling part of its message, so the text around it may change
    // without breaking the test.
    EXPECT_EQ(Run(Case.Arguments), ExitBadInput) << Case.Arguments.join(' ').toStdString();
    EXPECT_TRUE(Err.contains(Case.Message)) << Err.toStdString();
  }
}

// A coach runs Old Town - Port directly, ten minutes after the bus and the
// ferry with their change at Bridge.
class JourneysCommand : public QueryCommand {
protected:
  // Set up on top of the bus and the ferry, so there are two ways from Old Town to Port on a
  // Thursday: 08.00 to 09.30 with one change, and 08.00 to 09.40 with none.
  void SetUp() override {
    QueryCommand::SetUp();
    Module->CreateTable("Direct", {"Old Town", "Port"});
    Exec("INSERT INTO Direct VALUES ('coach', '08:00:00', '09:40:00', 'h', NULL)");
  }
  // The route is fixed for these tests; only time, day and options vary.
  QStringList Journeys(const QStringList& More) {
    return QStringList{"journeys", "--database", DatabaseDir(), "--from", "Old Town", "--to", "Port"} + More;
  }
};

TEST_F(JourneysCommand, PrintEachJourneyOfTheSetAndTheFirstForAQuery) {
  const QString ByFerry = "bus 1\tOld_Town\t08.00\tBridge\t08.30\nferry\tBridge\t08.45\tPort\t09.30\n";
  const QString ByCoach = "coach\tOld_Town\t08.00\tPort\t09.40\n";
  // A summary line gives departure, arrival, changes and minutes. With no limits both journeys are
  // listed, because one arrives earlier and the other needs fewer changes. A change time of 20
  // rules out the ferry, as only 15 minutes lie between 08.30 and 08.45 at Bridge. With
  // --fewest-changes the query still expects the ferry: arriving at 09.30 counts for more than
  // saving the change.
  const struct {
    QStringList Arguments;
    QString Out;
  } Cases[] = {
      {Journeys({"--time", "07.30", "--day", "h"}),
       "08.00\t09.30\t1\t90\n\tbus 1\tOld_Town\t08.00\tBridge\t08.30\n\tferry\tBridge\t08.45\tPort\t09.30\n"
       "08.00\t09.40\t0\t100\n\tcoach\tOld_Town\t08.00\tPort\t09.40\n"},
      {Journeys({"--time", "07.30", "--day", "h", "--max-changes", "0"}),
       "08.00\t09.40\t0\t100\n\tcoach\tOld_Town\t08.00\tPort\t09.40\n"},
      {Journeys({"--time", "07.30", "--day", "h", "--change-time", "20"}),
       "08.00\t09.40\t0\t100\n\tcoach\tOld_Town\t08.00\tPort\t09.40\n"},
      // Wednesday night: Thursday's runs, on the day after the day asked.
      {Journeys({"--time", "23.00", "--day", "Wednesday", "--max-changes", "0"}),
       "08.00+1\t09.40+1\t0\t100\n\tcoach\tOld_Town\t08.00+1\tPort\t09.40+1\n"},
      {Journeys({"--time", "07.30", "--day", "h", "--max-changes", "0", "--json"}),
       "{\"journeys\":[{\"departure\":\"08.00\",\"arrival\":\"09.40\",\"changes\":0,\"minutes\":100,\"legs\":["
       "{\"vehicle\":\"coach\",\"from\":\"Old_Town\",\"departure\":\"08.00\",\"to\":\"Port\",\"arrival\":\"09.40\","
       "\"departureDay\":0,\"arrivalDay\":0}]}]}\n"},
      {Query({"--from", "Old Town", "--to", "Port", "--time", "07.30", "--day", "h", "--fewest-changes"}), ByFerry},
      {Query({"--from", "Old Town", "--to", "Port", "--time", "07.30", "--day", "h", "--change-time", "20"}), ByCoach},
      // Wednesday night: Thursday's coach, marked as the day after.
      {Query({"--from", "Old Town", "--to", "Port", "--time", "23.00", "--day", "w", "--change-time", "20"}),
       "coach\tOld_Town\t08.00+1\tPort\t09.40+1\n"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Run(Case.Arguments), ExitConnection) << Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Out, Case.Out) << Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Err, "");
  }
  // Both ways to Port need a Thursday, which is six days after Friday. The plain query waits that
  // long for the ferry, but journeys must find nothing; it does reach two days ahead in
  // WaitsDaysForARunOfOneWeekday.
  EXPECT_EQ(Run(Journeys({"--time", "07.30", "--day", "f"})), ExitNoConnection);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Err, "No connection found\n");
}

TEST_F(JourneysCommand, WarnOfUnreadableRoutes) {
  // Without the ferry the coach is the only way left to Port, so finding it shows that the planner
  // goes on with the readable routes in both commands.
  Exec("ALTER TABLE East DROP COLUMN Port");
  for (const QStringList& Arguments :
       {Journeys({"--time", "07.30", "--day", "h"}),
        Query({"--from", "Old Town", "--to", "Port", "--time", "07.30", "--day", "h", "--fewest-changes"})}) {
    EXPECT_EQ(Run(Arguments), ExitConnection) << Arguments.join(' ').toStdString();
    EXPECT_TRUE(Out.contains("coach")) << Out.toStdString();
    EXPECT_EQ(Err,
              "Warning: The timetables of these routes could not be read and are left out of the search: East\n");
  }
}

TEST_F(JourneysCommand, BadOptionsAreStatusTwoAndNamed) {
  // A change time may be 0 to 1440 minutes, one full day, and the number of changes 0 to 1000. The
  // values near 2147483647 must be refused before times are added to them, as such sums would
  // overflow an int. In the town with the control character, the escape ends at the T because T is
  // no hex digit; a name going on with a letter from A to F would be swallowed by it.
  const struct {
    QStringList Arguments;
    QString Message;
  } Cases[] = {
      {Journeys({"--time", "07.30", "--change-time", "-1"}), "Invalid change time '-1'"},
      {Journeys({"--time", "07.30", "--change-time", "five"}), "Invalid change time 'five'"},
      {Journeys({"--time", "07.30", "--max-changes", "x"}), "Invalid number of changes 'x'"},
      // Beyond what a question can need, and near the largest int.
      {Journeys({"--time", "07.30", "--change-time", "2147483647"}), "Invalid change time '2147483647'"},
      {Journeys({"--time", "07.30", "--change-time", "2147483000"}), "Invalid change time '2147483000'"},
      {Journeys({"--time", "07.30", "--change-time", "99999999999999999999"}), "Invalid change time"},
      {Journeys({"--time", "07.30", "--change-time", "1441"}), "from 0 to 1440"},
      {Journeys({"--time", "07.30", "--max-changes", "2147483647"}), "Invalid number of changes '2147483647'"},
      {Journeys({"--time", "07.30", "--max-changes", "1001"}), "from 0 to 1000"},
      {Query({"--from", "Old Town", "--to", "Port", "--time", "07.30", "--change-time", "2147483647"}),
       "Invalid change time '2147483647'"},
      {Query({"--from", "Old\x01Town", "--to", "Port", "--time", "07.30"}),
       "Invalid --from: it holds a control character (U+0001)"},
      {Query({"--from", " ", "--to", "Port", "--time", "07.30"}), "Missing town: --from is empty"},
      {Journeys({"--time", "07.30", "--fewest-changes"}), "--fewest-changes belongs to query"},
      {Journeys({"--time", "31.30"}), "Invalid Time"},
      {Query({"--from", "Hill", "--to", "Port", "--time", "08.00", "--max-changes", "2"}),
       "--max-changes belongs to journeys"},
      {Query({"--from", "Hill", "--to", "Atlantis", "--time", "08.00", "--fewest-changes"}), "'Atlantis'"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Run(Case.Arguments), ExitBadInput) << Case.Arguments.join(' ').toStdString();
    EXPECT_TRUE(Err.contains(Case.Message)) << Err.toStdString();
  }
  // The bounds themselves are taken.
  EXPECT_EQ(Run(Journeys({"--time", "07.30", "--day", "h", "--change-time", "1440", "--max-changes", "1000"})),
            ExitConnection)
      << Err.toStdString();
}

TEST_F(QueryCommand, VersionIsTheProjectsVersion) {
  EXPECT_EQ(Run({"--version"}), ExitConnection);
  EXPECT_EQ(Out, QString("varnak-cli ") + VarnakVersion + "\n");
  // The pattern is anchored at both ends: exactly three numbers with dots between them, with no
  // suffix.
  EXPECT_TRUE(QString(VarnakVersion).contains(QRegularExpression("^[0-9]+\\.[0-9]+\\.[0-9]+$")))
      << VarnakVersion;
}

// The demo database that varnak-cli demo makes answers the README's example.
TEST_F(QueryCommand, DemoMakesADatabaseThatQueriesAnswer) {
  // Neither of the two folder levels exists yet, so the command has to make both.
  const QString Demo = Folder.filePath("demo/velmont");
  EXPECT_EQ(Run({"demo", Demo}), ExitConnection) << Err.toStdString();
  EXPECT_EQ(Out, "Created the demo database in " + Demo + "\n");
  EXPECT_EQ(Run({"query", "--database", Demo, "--from", "Port_Ellin", "--to", "Fennick", "--time", "8.30",
                 "--day", "Thursday"}),
            ExitConnection)
      << Err.toStdString();
  // The output is trimmed first; otherwise the split at line breaks would leave an empty last
  // entry after the final one.
  const QStringList Legs = Out.trimmed().split('\n');
  // Field 1 of a leg is its departure town and field 3 its arrival town. Only the two ends of the
  // journey are checked, so the legs between them are free to change with the demo timetables.
  EXPECT_EQ(Legs.first().section('\t', 1, 1), "Port_Ellin") << Out.toStdString();
  EXPECT_EQ(Legs.last().section('\t', 3, 3), "Fennick") << Out.toStdString();
  // The folder is there now, so a second demo must refuse it and not write into it.
  EXPECT_EQ(Run({"demo", Demo}), ExitBadInput);
  EXPECT_TRUE(Err.contains(Demo + " exists")) << Err.toStdString();
}

TEST_F(QueryCommand, DatabaseDefaultsToTheSettingAndTheSettingsStayUntouched) {
  Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
  // Any earlier settings file goes first, so that the new one holds nothing but the Database
  // entry.
  QFile::remove(SettingsPath());
  {
    // The inner block ends the life of this object before the file is read and the command runs.
    TSettingsFile Settings(SettingsPath());
    Settings.WriteString("Main", "Database", DatabaseDir());
    Settings.UpdateFile();
  }
  QFile File(SettingsPath());
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // The bytes are kept and compared after the command. This catches a rewrite that leaves the same
  // settings but changes their order or layout, which comparing single values would miss.
  const QByteArray Before = File.readAll();
  File.close();
  EXPECT_EQ(Run({"query", "--from", "Old Town", "--to", "Hill", "--time", "07.30"}), ExitConnection);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), Before);
}

TEST_F(QueryCommand, HelpDocumentsTheCommand) {
  // All three spellings must print the full help, including the options of every command tested in
  // the inner loop. A new option is covered only when its name is added to that list.
  for (const char* Option : {"--help", "-h", "--help-all"}) {
    EXPECT_EQ(Run({Option}), ExitConnection) << Option;
    for (const char* Text :
         {"--database", "--from", "--to", "--time", "--day", "--json", "Exit status", "VEHICLE", "journeys",
          "--fewest-changes", "--change-time", "--max-changes", "CHANGES", "towns", "--match"})
      EXPECT_TRUE(Out.contains(Text)) << Option << " " << Text;
  }
}

// A request for help is one wherever it stands, also where a value would.
TEST_F(QueryCommand, HelpIsNeverAValue) {
  // An option that takes a value would normally swallow the next argument, so --database --help
  // would look for a folder called --help. In each case here the help text must win, and the
  // command itself must not run.
  const QStringList Cases[] = {{"query", "--database", "--help"},
                               {"towns", "--match", "-h"},
                               {"import-gtfs", "--help", "--database", Folder.filePath("new")},
                               {"demo", "--help-all"}};
  for (const QStringList& Arguments : Cases) {
    EXPECT_EQ(Run(Arguments), ExitConnection) << Arguments.join(' ').toStdString();
    EXPECT_TRUE(Out.contains("varnak-cli towns --database DIR")) << Out.toStdString();
    EXPECT_EQ(Err, "");
  }
  // The import line names this folder as its database, so its absence shows that nothing was
  // started.
  EXPECT_FALSE(QFileInfo::exists(Folder.filePath("new")));
}

TEST_F(QueryCommand, NeedsTheSettingsOnlyForTheDefaultFolder) {
  // A folder where the settings file should be: it cannot be read.
  ASSERT_TRUE(QDir().mkpath(SettingsPath()));
  // With --database given the unreadable settings must not matter. The next command leaves the
  // option out, needs the default folder and therefore fails.
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Hill", "--time", "07.30"})), ExitConnection) << Err.toStdString();
  EXPECT_EQ(Run({"query", "--from", "Old Town", "--to", "Hill", "--time", "07.30"}), ExitBadInput);
  EXPECT_TRUE(Err.contains("Cannot read the settings file " + SettingsPath())) << Err.toStdString();
}

// A database made by another tool whose town column compares without case.
TEST_F(QueryCommand, ReadsTownsThatTheDatabaseComparesWithoutCase) {
  // The town list is rebuilt by hand with a town column that ignores case. North and South spell
  // the same two towns differently and run in opposite directions.
  Exec("DROP TABLE routestowns");
  Exec("CREATE TABLE routestowns (route varchar(20), town varchar(20) COLLATE NOCASE, inorder int)");
  Exec("INSERT INTO routestowns VALUES ('North', 'Aarau', 0), ('North', 'Bridge', 1), "
       "('South', 'BRIDGE', 0), ('South', 'AARAU', 1)");
  Exec("CREATE TABLE South (VEHICLE, BRIDGE TIME, AARAU TIME, DAYS, NOTES)");
  Exec("DROP TABLE North");
  Exec("CREATE TABLE North (VEHICLE, Aarau TIME, Bridge TIME, DAYS, NOTES)");
  Exec("INSERT INTO North VALUES ('bus 1', '08:00', '08:30', NULL, NULL)");
  Exec("INSERT INTO South VALUES ('bus 2', '09:00', '09:30', NULL, NULL)");
  // Only South runs from Bridge to Aarau, so its BRIDGE and AARAU must be taken for the towns that
  // North spells Bridge and Aarau. The output shows North's spelling.
  EXPECT_EQ(Run(Query({"--from", "Bridge", "--to", "Aarau", "--time", "08.45"})), ExitConnection)
      << Err.toStdString();
  EXPECT_EQ(Out, "bus 2\tBridge\t09.00\tAarau\t09.30\n");
}

// The first question writes the model cache; later ones answer from it
// while it is current: one made from other timetables under this
// database's stamp gives that cache's answer, until the database changes.
TEST_F(QueryCommand, AnswersFromTheCacheWhileItIsCurrent) {
  Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
  const QStringList Question = Query({"--from", "Old Town", "--to", "Hill", "--time", "07.30"});
  const QString CacheFile = Folder.filePath(ModelCacheFileName);
  ASSERT_EQ(Run(Question), ExitConnection) << Err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(CacheFile));
  // Kept to show that the second question leaves the cache file alone: a rebuilt cache would carry
  // a newer time.
  const QDateTime Written = QFileInfo(CacheFile).lastModified();
  EXPECT_EQ(Run(Question), ExitConnection);
  EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tHill\t09.00\n");
  EXPECT_EQ(QFileInfo(CacheFile).lastModified(), Written);

  QTemporaryDir OtherFolder;
  {
    // A second module with its own folder, told never to write settings, supplies timetables that
    // differ from the fixture's in vehicle and times.
    TRoutesDataModule Other(QString(), Questions, TSettingsWrite::Never);
    Other.SetDatabaseDir(OtherFolder.path());
    Other.CreateDatabase();
    Other.CreateTable("North", {"Old Town", "Bridge", "Hill"});
    ExecStatement(Other.Database(), "adding a run",
                  "INSERT INTO North VALUES ('tram 9', '08:10', '08:20', '08:30', NULL, NULL)");
    // The model comes from the other database but the stamp from this one, so the cache passes for
    // current although its contents are foreign. Only an answer really taken from the cache can
    // name tram 9.
    WriteModelCache(CacheFile, *BuildTimetableModel(Other.Database()), ReadDatabaseStamp(DatabaseFile()));
  }
  EXPECT_EQ(Run(Question), ExitConnection);
  EXPECT_EQ(Out, "tram 9\tOld_Town\t08.10\tHill\t08.30\n");

  // The module returns to the database just long enough to change a row, and then closes it again.
  // The stamp in the cache no longer fits, so the next question must read the tables and find bus
  // 2, not tram 9.
  Module->SetDatabaseDir(DatabaseDir());
  Exec("UPDATE North SET VEHICLE = 'bus 2'");
  Module->SetDatabaseDir(Folder.filePath("elsewhere"));
  EXPECT_EQ(Run(Question), ExitConnection);
  EXPECT_EQ(Out, "bus 2\tOld_Town\t08.00\tHill\t09.00\n");
}

// One state another program may have left the database in: the journal mode it uses, and the SQL
// that opens a write transaction on a second connection.
struct TPendingWrite {
  const char* JournalMode;
  const char* Begin;
};

void PrintTo(const TPendingWrite& Case, std::ostream* Stream) {
  *Stream << Case.JournalMode << " / " << Case.Begin;
}

class QueryBesideAnotherProgram : public QueryCommand, public testing::WithParamInterface<TPendingWrite> {
protected:
  void SetUp() override {
    QueryCommand::SetUp();
    // SQLite records WAL mode in the database file itself, so it also holds for the connections
    // opened later by the test and the command.
    Exec(QString("PRAGMA journal_mode = ") + GetParam().JournalMode);
    Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
  }
};

TEST_P(QueryBesideAnotherProgram, ReadsWhileItHoldsAWriteTransaction) {
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Other), SQLITE_OK);
  // BEGIN IMMEDIATE reserves the right to write at once, before any change; the other form does so
  // by inserting a row that stays uncommitted. In both journal modes SQLite still lets others read
  // at this stage, so the command must neither fail nor try to write to the database.
  ASSERT_EQ(sqlite3_exec(Other, GetParam().Begin, nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Hill", "--time", "07.30"})), ExitConnection)
      << Err.toStdString();
  EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tHill\t09.00\n");
  // This succeeds only if the transaction is still open, which shows that it lasted through the
  // whole question. It also ends it before the connection is closed.
  EXPECT_EQ(sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(Other);
}

INSTANTIATE_TEST_SUITE_P(
    PendingWrites, QueryBesideAnotherProgram,
    testing::Values(TPendingWrite{"DELETE", "BEGIN IMMEDIATE"},
                    TPendingWrite{"DELETE", "BEGIN; INSERT INTO East VALUES ('late', '22:00', '22:30', '', '')"},
                    TPendingWrite{"WAL", "BEGIN IMMEDIATE"},
                    TPendingWrite{"WAL", "BEGIN; INSERT INTO East VALUES ('late', '22:00', '22:30', '', '')"}),
    [](const testing::TestParamInfo<TPendingWrite>& Info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the SQL text
      // cannot be used as it is. The std::string is needed for the comparison, because == on two
      // char pointers would compare addresses.
      return std::string(Info.param.JournalMode) + (std::string(Info.param.Begin) == "BEGIN IMMEDIATE" ? "_Immediate" : "_Insert");
    });

// A file or folder that cannot be written.
struct TReadOnlyPlace {
  const char* JournalMode;
  // True covers the whole database folder, so no new file can be made beside the database; false
  // covers the database file alone.
  bool WholeFolder;
};

void PrintTo(const TReadOnlyPlace& Case, std::ostream* Stream) {
  *Stream << Case.JournalMode << (Case.WholeFolder ? " folder" : " file");
}

class QueryOnReadOnlyMedia : public QueryCommand, public testing::WithParamInterface<TReadOnlyPlace> {
protected:
  void SetUp() override {
    QueryCommand::SetUp();
    Exec(QString("PRAGMA journal_mode = ") + GetParam().JournalMode);
    Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
    // Comes last, since everything before it still has to write to the database.
    ReadOnly = std::make_unique<TReadOnlyPath>(GetParam().WholeFolder ? DatabaseDir() : DatabaseFile());
  }
  void TearDown() override {
    // Released before the base class tears its folder down, so the read-only guard does not
    // outlive the place it covers.
    ReadOnly.reset();
    QueryCommand::TearDown();
  }
  std::unique_ptr<TReadOnlyPath> ReadOnly;
};

TEST_P(QueryOnReadOnlyMedia, ReadsTheTimetables) {
  // Where the place could not be made read-only, the test is skipped with the reason, as passing
  // would prove nothing.
  if (!ReadOnly->Failure().empty()) GTEST_SKIP() << ReadOnly->Failure();
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Hill", "--time", "07.30"})), ExitConnection)
      << Err.toStdString();
  EXPECT_EQ(Out, "bus 1\tOld_Town\t08.00\tHill\t09.00\n");
  // The model cache is written where it can be, and its failure is silent.
  EXPECT_EQ(QFileInfo::exists(Folder.filePath(ModelCacheFileName)), !GetParam().WholeFolder);
  EXPECT_EQ(Err, "");
}

// WAL in a read-only folder is the hardest case, since SQLite normally wants to create its -wal
// and -shm files beside the database even for reading.
INSTANTIATE_TEST_SUITE_P(Places, QueryOnReadOnlyMedia,
                         testing::Values(TReadOnlyPlace{"DELETE", false}, TReadOnlyPlace{"DELETE", true},
                                         TReadOnlyPlace{"WAL", false}, TReadOnlyPlace{"WAL", true}),
                         [](const testing::TestParamInfo<TReadOnlyPlace>& Info) {
                           return std::string(Info.param.JournalMode) + (Info.param.WholeFolder ? "_Folder" : "_File");
                         });

// A FIFO in place of a file of the folder never holds a question up: the
// database is refused by name, the model cache is built anew in its place.
struct TFifoInPlace {
  // The name of the file whose place the FIFO takes, within the database folder.
  const char* FileName;
  int Status;
  const char* Out;
  const char* Err;  // with %1 for the FIFO's path
};

void PrintTo(const TFifoInPlace& Case, std::ostream* Stream) { *Stream << Case.FileName; }

class QueryBesideAFifo : public QueryCommand, public testing::WithParamInterface<TFifoInPlace> {};

TEST_P(QueryBesideAFifo, NeitherWaitsNorReadsIt) {
  Module->SetDatabaseDir(Folder.filePath("elsewhere"));  // closes the file
  const QString Fifo = Folder.filePath(GetParam().FileName);
  // The name has to be free before the watch is set up on it. The model cache may not exist at
  // this point, and a failed removal does no harm then.
  QFile::remove(Fifo);
  const TFifoWatch Watch(Fifo);
  ASSERT_EQ(Watch.Failure(), "");
  EXPECT_EQ(Run(Query({"--from", "Old Town", "--to", "Hill", "--time", "07.30"})), GetParam().Status);
  EXPECT_EQ(Out, GetParam().Out);
  const QString Expected = GetParam().Err;
  // QString::arg warns when the text has no marker to fill, and one of the cases expects an empty
  // error text, so it is called only where %1 occurs.
  EXPECT_EQ(Err, Expected.contains("%1") ? Expected.arg(Fifo) : Expected);
  // Opening a FIFO for reading normally blocks until somebody writes to it, so the command has to
  // recognise it without opening it. Checking the output alone would not show an attempt.
  EXPECT_FALSE(Watch.Opened());
}

// The database cannot be replaced by anything else, so its case ends in status 2. The model cache
// can be rebuilt from the tables, so its case gives the normal answer without a word on the error
// stream. The dots in the file names become underscores because test names may not contain them.
INSTANTIATE_TEST_SUITE_P(
    Files, QueryBesideAFifo,
    testing::Values(TFifoInPlace{"timetable.sqlite", ExitBadInput, "", "The database file %1 is not a regular file\n"},
                    TFifoInPlace{"timetable.model", ExitConnection, "bus 1\tOld_Town\t08.00\tHill\t09.00\n", ""}),
    [](const auto& Info) { return QString(Info.param.FileName).replace('.', '_').toStdString(); });

// The town list, shown with blanks for underscores and sorted without regard
// to case ("ash" before "Bridge"); --match reads its text as a typed town.
class TownsCommand : public QueryCommand {
protected:
  void SetUp() override {
    QueryCommand::SetUp();
    // The lower-case ash tells the two sort orders apart: by plain character codes it would come
    // last, after Port. Hill is now on two routes, as Bridge already was, and both must still be
    // listed once.
    Module->CreateTable("Lane", {"ash", "Hill"});
  }
  QStringList Towns(const QStringList& More = {}) { return QStringList{"towns", "--database", DatabaseDir()} + More; }
};

TEST_F(TownsCommand, ListsEveryTownOncePerLine) {
  EXPECT_EQ(Run(Towns()), ExitConnection) << Err.toStdString();
  EXPECT_EQ(Out, "ash\nBridge\nHill\nOld Town\nPort\n");
  EXPECT_EQ(Err, "");
}

TEST_F(TownsCommand, MatchKeepsTheTownsThatHoldTheText) {
  // The text may match in the middle of a name: d_T is read as d, blank, t and fits across the two
  // words of Old Town. A single H finds ash as well as Hill, since case does not count.
  const struct {
    QString Match, Towns;
  } Cases[] = {
      {"old", "Old Town\n"},   {" OLD town ", "Old Town\n"}, {"d_T", "Old Town\n"},
      {"o", "Old Town\nPort\n"}, {"H", "ash\nHill\n"},     {"Hill", "Hill\n"},
      // Words in any order, without regard to accents; hyphens as blanks.
      {"town old", "Old Town\n"}, {"ÖLD", "Old Town\n"}, {"old-town", "Old Town\n"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Run(Towns({"--match", Case.Match})), ExitConnection) << Case.Match.toStdString();
    EXPECT_EQ(Out, Case.Towns) << Case.Match.toStdString();
  }
}

TEST_F(TownsCommand, NoneIsStatusOneAndBadInputStatusTwo) {
  // Finding no town is status 1 here, even when a near name can be suggested, whereas query and
  // journeys refuse an unknown town with status 2. For towns the text is a search and not a name
  // that must exist.
  EXPECT_EQ(Run(Towns({"--match", "Atlantis"})), ExitNoConnection);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Err, "No town found\n");
  EXPECT_EQ(Run(Towns({"--match", "Brdge"})), ExitNoConnection);
  EXPECT_EQ(Err, "No town found. Did you mean: Bridge?\n");
  // Hyphens are read as blanks, so a lone hyphen between blanks leaves nothing to search for and
  // is refused just like blanks alone.
  const struct {
    QStringList Arguments;
    QString Message;
  } Cases[] = {
      {Towns({"--match", "  "}), "--match needs a part of a town's name"},
      {Towns({"--match", " - "}), "--match needs a part of a town's name"},
      {Towns({"Hill"}), "Unexpected argument 'Hill' after 'towns'"},
      {{"towns", "--database", Folder.filePath("none")}, "The database folder " + Folder.filePath("none")},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Run(Case.Arguments), ExitBadInput) << Case.Arguments.join(' ').toStdString();
    EXPECT_TRUE(Err.contains(Case.Message)) << Err.toStdString();
  }
}

}  // namespace
}  // namespace varnak::test
