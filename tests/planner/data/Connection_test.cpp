// The graph loaded from routestowns and the connection query, run by the
// model's search, by the graph's search over the model and by the graph's
// search with the statement per edge; all must give the same journeys.
#include <sqlite3.h>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/SqlName.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/data/SqlTimetable.h"

namespace varnak::test {
namespace {

// The legs as "vehicle from departure to arrival", joined by "; ".
std::string Journey(TEdgeList& Legs) {
  std::string Text;
  for (int Index = 0; Index < Legs.Count(); ++Index) {
    const auto* Leg = static_cast<const TRouteEdge*>(Legs.GetEdge(Index));
    const auto* From = static_cast<const TTownNode*>(Leg->FromNode);
    const auto* To = static_cast<const TTownNode*>(Leg->ToNode);
    if (!Text.empty()) Text += "; ";
    Text +=
        Leg->Vehicle + " " + From->Name->Text + " " + Leg->Departure + " " + To->Name->Text + " " + To->Time;
  }
  return Text;
}

// How the data module searches.
struct TSearchMode {
  const char* Name;
  TTimetableMode Mode;
  bool StatementPerEdge = false;  // the route edges ask TSqlEdgeLookup
};
void PrintTo(const TSearchMode& Search, std::ostream* Out) { *Out << Search.Name; }

class Connection : public DataModFixture, public testing::WithParamInterface<TSearchMode> {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->SetTimetableMode(GetParam().Mode);
    Lookup = std::make_unique<TSqlEdgeLookup>(*Module);
    if (GetParam().StatementPerEdge) Module->SetEdgeLookup(Lookup.get());
    Module->CreateDatabase();
  }
  std::unique_ptr<TSqlEdgeLookup> Lookup;
  std::string Ask(const QString& From, const QString& To, const QString& Time, char Day = ' ') {
    return Journey(Module->GetConnectionList(From, To, Time, Day));
  }
  // When each leg of the last connection departs and arrives, from the
  // midnight that begins the day asked.
  std::vector<std::pair<int, int>> LegTimes() {
    std::vector<std::pair<int, int>> Times;
    for (const TLeg& Leg : Module->GetConnectionAnswer().Best().Legs) Times.emplace_back(Leg.Departure, Leg.Arrival);
    return Times;
  }
  std::string Edges() {
    std::string Text;
    TEdgeList& All = *Module->GetGraph().Edges;
    for (int Index = 0; Index < All.Count(); ++Index) {
      const auto* Edge = static_cast<const TRouteEdge*>(All.GetEdge(Index));
      Text += Edge->Route + ":" + static_cast<const TTownNode*>(Edge->FromNode)->Name->Text + ">" +
              static_cast<const TTownNode*>(Edge->ToNode)->Name->Text + " ";
    }
    return Text;
  }
};

INSTANTIATE_TEST_SUITE_P(EverySearch, Connection,
                         testing::Values(TSearchMode{"Model", TTimetableMode::Model},
                                         TSearchMode{"GraphOverModel", TTimetableMode::GraphOverModel},
                                         TSearchMode{"StatementPerEdge", TTimetableMode::GraphOverModel, true}),
                         [](const testing::TestParamInfo<TSearchMode>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST_P(Connection, GraphHasOneNodePerTownAndEdgesAlongEachRoute) {
  Route("One", {"A", "B", "C"}, {});
  Route("Two", {"C", "B", "A"}, {});
  Route("Three", {"B", "New Town"}, {});
  Module->LoadGraph();
  EXPECT_EQ(Module->GetGraph().Nodes->GetSize(), 4);
  EXPECT_EQ(Edges(), "One:A>B One:B>C Three:B>New_Town Two:C>B Two:B>A ");
  EXPECT_NE(TRoutesDataModule::FindTownNode("New_Town", Module->GetGraph()), nullptr);
  EXPECT_EQ(TRoutesDataModule::FindTownNode("New Town", Module->GetGraph()), nullptr);
  EXPECT_EQ(TRoutesDataModule::FindTownNode("a", Module->GetGraph()), nullptr);
}

TEST_P(Connection, OneVehicleGivesOneLeg) {
  Route("One", {"A", "B", "C"}, {"bus 1||08:00:00|08:30:00|09:00:00", "bus 2||10:00|10:30|11:00"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "C", "07.00"), "bus 1 A 08.00 C 09.00");
  EXPECT_EQ(Ask("A", "C", "9.30"), "bus 2 A 10.00 C 11.00");  // the entered time is normalised
  EXPECT_EQ(Ask("A", "C", "10.00"), "bus 2 A 10.00 C 11.00");
  EXPECT_EQ(Ask("A", "C", "10.01", 'm'), "bus 1 A 08.00 C 09.00");  // the next day's
  EXPECT_EQ(Module->GetConnections().Count(), 1);
}

TEST_P(Connection, AChangeOfVehicleStartsALeg) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Route("Two", {"B", "C"}, {"bus 2||08:40|09:00", "bus 1||08:45|09:30"});
  Route("Three", {"C", "D"}, {"bus 2||09:10|09:20"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "C", "07.00"), "bus 1 A 08.00 B 08.30; bus 2 B 08.40 C 09.00");
  // Different routes carrying the same vehicle text form one leg.
  EXPECT_EQ(Ask("B", "D", "08.39"), "bus 2 B 08.40 D 09.20");
}

TEST_P(Connection, EmptyWhenThereIsNoConnection) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Route("Two", {"C", "D"}, {"bus 2||08:00|08:30"});
  Route("Three", {"B", "E"}, {});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "D", "07.00"), "");
  EXPECT_EQ(Ask("A", "A", "07.00"), "");
  EXPECT_EQ(Ask("B", "A", "07.00"), "");  // routes run one way
  EXPECT_EQ(Ask("A", "E", "07.00"), "");  // a route without runs cannot be travelled
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 1 A 08.00 B 08.30");
}

TEST_P(Connection, BadInputIsNamed) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Module->LoadGraph();
  for (const char* Time : {"25.00", "12.60"}) {
    try {
      Ask("A", "B", Time);
      ADD_FAILURE() << "no error";
    } catch (const quillet::EConvertError& Error) {
      EXPECT_STREQ(Error.what(), "Invalid Time");
    }
  }
  EXPECT_THROW(Ask("A", "B", "  .  "), quillet::EConvertError);
  EXPECT_THROW(Ask("A", "B", "08.00", 'x'), quillet::EConvertError);
  try {
    Ask("A", "Nowhere", "08.00");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& Error) {
    EXPECT_NE(std::string(Error.what()).find("'Nowhere'"), std::string::npos) << Error.what();
  }
}

TEST_P(Connection, WeekdaysFilterTheRuns) {
  Route("One", {"A", "B"}, {"weekday|mtwhf|08:00|08:30", "weekend|su|09:00|09:30", "daily||10:00|10:30"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "B", "07.00", 'h'), "weekday A 08.00 B 08.30");
  EXPECT_EQ(Ask("A", "B", "07.00", 's'), "weekend A 09.00 B 09.30");
  EXPECT_EQ(Ask("A", "B", "07.00"), "weekday A 08.00 B 08.30");
}

TEST_P(Connection, NightRunsCarryTheDayPastMidnight) {
  // Friday night's run reaches B and C on Saturday; a Saturday-only run
  // continues from C.
  Route("Night", {"A", "B", "C"}, {"night|f|23:30|00:10|00:40"});
  Route("Early", {"C", "D"}, {"early|s|01:00|01:30", "early other|f|00:50|01:20"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "D", "23.00", 'f'), "night A 23.30 C 00.40; early C 01.00 D 01.30");
  EXPECT_EQ(TRoutesDataModule::FindTownNode("D", Module->GetGraph())->Day, 's');
}

TEST_P(Connection, AnEdgeWithoutRunsOnTheDayIsImpassable) {
  Route("Direct", {"A", "C"}, {"direct|m|08:00|09:00"});
  Route("Slow", {"A", "B", "C"}, {"slow||08:00|12:00|20:00"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "C", "07.00", 'w'), "slow A 08.00 C 20.00");
  EXPECT_EQ(Ask("A", "C", "07.00", 'm'), "direct A 08.00 C 09.00");
  // Sunday evening: Monday's run is the next day's.
  EXPECT_EQ(Ask("A", "C", "21.00", 'u'), "direct A 08.00 C 09.00");
  EXPECT_EQ(TRoutesDataModule::FindTownNode("C", Module->GetGraph())->Day, 'm');
}

// The legs' times on a clock that goes on past midnight: a night ride, a
// change the next morning, and a run taken the day after the next.
TEST_P(Connection, LegTimesCarryTheirDay) {
  Route("Night", {"A", "B", "C"}, {"night|f|23:30|00:10|00:40"});
  Route("Early", {"C", "D"}, {"early|s|01:00|01:30"});
  Route("Weekly", {"D", "E"}, {"weekly|m|09:00|09:20"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "D", "23.00", 'f'), "night A 23.30 C 00.40; early C 01.00 D 01.30");
  EXPECT_EQ(LegTimes(), (std::vector<std::pair<int, int>>{{1410, 1480}, {1500, 1530}}));
  // Sunday 08.00: Monday's run leaves after a wait of more than a day.
  EXPECT_EQ(Ask("D", "E", "08.00", 'u'), "weekly D 09.00 E 09.20");
  EXPECT_EQ(LegTimes(), (std::vector<std::pair<int, int>>{{1440 + 540, 1440 + 560}}));
  EXPECT_EQ(Ask("D", "E", "08.00", 'm'), "weekly D 09.00 E 09.20");
  EXPECT_EQ(LegTimes(), (std::vector<std::pair<int, int>>{{540, 560}}));
}

TEST_P(Connection, SeesChangesMadeThroughTheGridsAndByOtherPrograms) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 1 A 08.00 B 08.30");
  QSqlTableModel* Table = Module->RoutesTable();
  Module->OpenTable(Table, "One");
  ASSERT_TRUE(Table->setData(Table->index(0, 1), "07:30:00"));
  ASSERT_TRUE(Table->submitAll());
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 1 A 07.30 B 08.30");
  Module->CloseTable(Table);
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Other, "UPDATE One SET VEHICLE = 'bus 9'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(Other);
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 9 A 07.30 B 08.30");
  Module->CreateTable("Two", {"B", "C"});
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 9 A 07.30 B 08.30");
}

// The example of the help page: a run that leaves Olten blank still takes
// the traveller from Zurich to Bern; where every run stops everywhere, the
// graph has no express edge.
TEST_P(Connection, ARunThatLeavesATownBlankIsUsablePastIt) {
  Route("R", {"Zurich", "Baden", "Olten", "Bern"},
        {"IC 1||10:00|10:20||11:30", "IR 3||12:00|12:20|12:45|15:30"});
  Route("S", {"Bern", "Thun"}, {"S 1||11:40|12:00"});
  Module->LoadGraph();
  EXPECT_EQ(Edges(), "R:Zurich>Baden R:Baden>Olten R:Baden>Bern R:Olten>Bern S:Bern>Thun ");
  EXPECT_EQ(Ask("Zurich", "Bern", "10.00"), "IC 1 Zurich 10.00 Bern 11.30");
  EXPECT_EQ(Ask("Zurich", "Thun", "10.00"), "IC 1 Zurich 10.00 Bern 11.30; S 1 Bern 11.40 Thun 12.00");
  EXPECT_EQ(Ask("Baden", "Olten", "10.00"), "IR 3 Baden 12.20 Olten 12.45");
}

// Two runs leaving together, one arriving 20 minutes sooner; a later run
// that overtakes an earlier one.
TEST_P(Connection, TheRunThatArrivesFirstIsTaken) {
  Route("R", {"A", "B"}, {"slow||08:00|08:40", "fast||08:00|08:20", "late express||08:05|08:15"});
  Module->LoadGraph();
  EXPECT_EQ(Ask("A", "B", "07.50"), "late express A 08.05 B 08.15");
  Exec("DELETE FROM R WHERE VEHICLE = 'late express'");
  EXPECT_EQ(Ask("A", "B", "07.50"), "fast A 08.00 B 08.20");
}

// A route with a malformed time, one that lacks a column and one dropped
// after the graph was loaded fail alone: their edges have no runs, the
// warning names each once, and the rest of the network is searched.
TEST_P(Connection, ABrokenRouteFailsAlone) {
  Route("Good", {"A", "B"}, {"bus 1||08:00|08:30"});
  Route("Bad time", {"B", "C"}, {"bus 2||8:40|09:00"});
  Route("No column", {"B", "D"}, {"bus 3||08:40|09:00"});
  Route("Dropped", {"A", "E"}, {"bus 4||08:10|08:50"});
  Exec("ALTER TABLE \"No column\" DROP COLUMN D");
  Module->LoadGraph();
  EXPECT_EQ(
      Module->GetUnreadableRoutesWarning().toStdString(),
      "The timetables of these routes could not be read and are left out of the search: Bad time, No column");
  EXPECT_EQ(Ask("A", "E", "07.00"), "bus 4 A 08.10 E 08.50");
  Exec("DROP TABLE \"Dropped\"");
  EXPECT_EQ(Ask("A", "E", "07.00"), "");
  EXPECT_EQ(Ask("A", "C", "07.00"), "");
  EXPECT_EQ(Ask("A", "B", "07.00"), "bus 1 A 08.00 B 08.30");
  EXPECT_EQ(
      Module->GetUnreadableRoutesWarning().toStdString(),
      "The timetables of these routes could not be read and are left out of the search: Bad time, Dropped, "
      "No column");
}

TEST_P(Connection, LoadErrorsLeaveAnEmptyGraph) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Module->LoadGraph();
  Exec("DROP TABLE routestowns");
  EXPECT_THROW(Module->LoadGraph(), EDatabaseError);
  EXPECT_EQ(Module->GetGraph().Nodes->GetSize(), 0);
}

// As another tool may write it: the town column compares without case, and
// the routes spell one town in two ways.
TEST_P(Connection, RouteTownsAreTheListedTownsThatTheColumnTakesAsEqual) {
  Exec("DROP TABLE routestowns");
  Exec("CREATE TABLE routestowns (route varchar(20), town varchar(20) COLLATE NOCASE, inorder int)");
  Exec(
      "INSERT INTO routestowns VALUES ('One', 'Aarau', 0), ('One', 'Bern', 1), ('Two', 'BERN', 0), "
      "('Two', 'Chur', 1), ('Three', 'AARAU', 0), ('Three', 'chur', 1)");
  Exec("CREATE TABLE One (VEHICLE, Aarau TIME, Bern TIME, DAYS, NOTES)");
  Exec("CREATE TABLE Two (VEHICLE, BERN TIME, Chur TIME, DAYS, NOTES)");
  Exec("CREATE TABLE Three (VEHICLE, AARAU TIME, chur TIME, DAYS, NOTES)");
  AddRun("One", "bus 1||08:00|08:30");
  AddRun("Two", "bus 2||08:40|09:00");
  AddRun("Three", "bus 3||08:00|09:30");
  Module->LoadGraph();
  EXPECT_EQ(Module->GetGraph().Nodes->GetSize(), 3);
  EXPECT_EQ(Edges(), "One:Aarau>Bern Three:Aarau>Chur Two:Bern>Chur ");
  EXPECT_EQ(Ask("Aarau", "Chur", "07.00"), "bus 1 Aarau 08.00 Bern 08.30; bus 2 Bern 08.40 Chur 09.00");
}

struct TChangeDuringLoad {
  sqlite3* Other = nullptr;
  int Result = -1;
};

// Lets another program commit new routes just before the graph loading
// reads routestowns for the edges, after it read the towns.
int CommitBeforeTheEdgesAreRead(unsigned, void* Context, void*, void* Text) {
  auto& Change = *static_cast<TChangeDuringLoad*>(Context);
  if (Change.Result == -1 && QString(static_cast<const char*>(Text)).startsWith("SELECT route, town"))
    Change.Result = sqlite3_exec(Change.Other,
                                 "CREATE TABLE Two (VEHICLE, C TIME, D TIME, DAYS, NOTES); "
                                 "INSERT INTO routestowns VALUES ('Two', 'C', 0), ('Two', 'D', 1)",
                                 nullptr, nullptr, nullptr);
  return 0;
}

TEST_P(Connection, LoadGraphReadsTheDatabaseAsItWasAtOneMoment) {
  Route("One", {"A", "B"}, {"bus 1||08:00|08:30"});
  Exec("PRAGMA journal_mode = WAL");  // so that the other program can commit while we read
  TChangeDuringLoad Change;
  ASSERT_EQ(sqlite3_open(DatabaseFile().toUtf8().constData(), &Change.Other), SQLITE_OK);
  sqlite3* Ours = SqliteHandle(Module->Database());
  sqlite3_trace_v2(Ours, SQLITE_TRACE_STMT, CommitBeforeTheEdgesAreRead, &Change);
  EXPECT_NO_THROW(Module->LoadGraph());
  sqlite3_trace_v2(Ours, 0, nullptr, nullptr);
  sqlite3_close(Change.Other);
  EXPECT_EQ(Change.Result, SQLITE_OK);
  EXPECT_EQ(Edges(), "One:A>B ");
  Module->LoadGraph();
  EXPECT_EQ(Edges(), "One:A>B Two:C>D ");
}

// DAYS written by another tool without any weekday letter: with no weekday
// chosen every run counts; with one, such a run is none of its runs.
TEST_P(Connection, DaysWithoutAWeekdayLetterCountWhenNoWeekdayIsChosen) {
  for (const char* Days : {"-", "x", "daily"}) {
    Module->DropTable("One");
    Route("One", {"A", "B"}, {QString("bus 1|") + Days + "|08:00|08:30"});
    Module->LoadGraph();
    EXPECT_EQ(Ask("A", "B", "07.00"), "bus 1 A 08.00 B 08.30") << Days;
    EXPECT_EQ(Ask("A", "B", "07.00", 'h'), "") << Days;
  }
}

}  // namespace
}  // namespace varnak::test
