// The timetable model built from a database: towns, edges (express edges
// where runs skip towns), runs in their order, routes that cannot be read,
// and the store that keeps one version while the timetables stay as they
// are.
#include "planner/data/ModelBuilder.h"

#include <random>

#include "planner/data/ModelStore.h"
#include "planner/data/NetworkGenerator.h"
#include "tests/planner/data/SqlTimetable.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

// Each test starts from a database of its own. The helpers turn a model or an answer into one line
// of text, so a test can compare a whole network with a single string.
class ModelBuilder : public DataModFixture {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
  }
  TModelPointer Build() { return BuildTimetableModel(Module->Database()); }
  // Every edge as "route:from>to(runs)", in edge order.
  static std::string Edges(const TTimetableModel& Model) {
    std::string Text;
    for (TEdgeNumber Edge{0}; Edge < Model.EdgeCount(); ++Edge) {
      const TModelEdge& Found = Model.Edge(Edge);
      // A blank follows every edge, the last one too, so expected texts end with a blank.
      Text += std::string(Model.RouteName(Found.Route)) + ":" + std::string(Model.TownName(Found.FromTown)) + ">" +
              std::string(Model.TownName(Found.ToTown)) + "(" + std::to_string(Found.RunCount) + ") ";
    }
    return Text;
  }
  static std::string Describe(const TRunChoice& Choice, std::string_view Vehicle) {
    // Vehicle is ignored when no run was found, so callers may pass an empty text then. Times stay
    // plain minutes: 10:00 to 10:20 on the following day reads "V0 600 620 +1".
    if (!Choice.Found) return "none";
    return std::string(Vehicle) + " " + std::to_string(Choice.Departure) + " " + std::to_string(Choice.Arrival) +
           (Choice.DaysLater > 0 ? " +" + std::to_string(Choice.DaysLater) : "");
  }
  // The legs of a search as "vehicle from dep > to arr", clock minutes.
  static std::string Journey(const TTimetableModel& Model, const std::string& From, const std::string& To,
                             int Time, char Day = ' ') {
    TEarliestArrival Search;
    std::string Text;
    // Both towns must be in the model, as the results of FindTown are used unchecked. No journey
    // gives an empty text.
    for (const TJourneyLeg& Leg : Search.Search(Model, *Model.FindTown(From), *Model.FindTown(To), Time, Day)) {
      if (!Text.empty()) Text += "; ";
      // Minutes are cut to one day, so a leg after midnight shows its clock time but not that it
      // is a day later.
      Text += std::string(Model.VehicleText(Leg.Vehicle)) + " " + std::string(Model.TownName(Leg.From)) + " " +
              ClockTime(Leg.Departure % MinutesPerDay) + " " + std::string(Model.TownName(Leg.To)) + " " +
              ClockTime(Leg.Arrival % MinutesPerDay);
    }
    return Text;
  }
};

TEST_F(ModelBuilder, TownsInListOrderAndEdgesGroupedByStartTown) {
  Route("One", {"A", "B", "C"}, {"1|m|08:00|08:10|08:20"});
  Route("Two", {"C", "B", "A"}, {"2||09:00|09:10|09:20", "3||07:00|07:10|07:20"});
  const TModelPointer Model = Build();
  ASSERT_EQ(Model->TownCount(), 3u);
  EXPECT_EQ(Model->TownName(TTownNumber{0}), "A");
  // Towns are numbered as A, B, C from route One. Route Two runs C, B, A, yet its edge B>A comes
  // before C>B because B has the lower number; edges from the same town follow route order.
  EXPECT_EQ(Edges(*Model), "One:A>B(1) One:B>C(1) Two:B>A(2) Two:C>B(2) ");
  // By departure: row 3 (07:00) before row 2.
  const std::span<const TEdgeRun> Runs = Model->RunsOf(TEdgeNumber{3});
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Model->VehicleText(Model->VehicleOfRun(Runs[0].Run())), "3");
  // Three runs with three towns each.
  EXPECT_EQ(Model->StopTimes(), 9u);
  EXPECT_TRUE(Model->UnreadableRoutes().empty());
}

TEST_F(ModelBuilder, RunThatSkipsATownGivesAnExpressEdge) {
  Route("R", {"Zurich", "Baden", "Olten", "Bern"},
        {"IC|m|10:00|10:20|-|11:30", "S|m|12:00|12:20|12:40|13:50"});
  const TModelPointer Model = Build();
  // The IC has no time at Olten, so it counts on Baden>Bern, while the S counts on Baden>Olten and
  // Olten>Bern. Both use Zurich>Baden, hence its 2.
  EXPECT_EQ(Edges(*Model), "R:Zurich>Baden(2) R:Baden>Olten(1) R:Baden>Bern(1) R:Olten>Bern(1) ");
  // Minute 600 is 10:00, so a run leaving at the very time asked for still counts. The IC's two
  // edges come out as one leg, since the traveller stays in the vehicle.
  EXPECT_EQ(Journey(*Model, "Zurich", "Bern", 600, 'm'), "IC Zurich 10.00 Bern 11.30");
}

TEST_F(ModelBuilder, UnreadableRouteKeepsItsEdgesWithoutRuns) {
  Route("Good", {"A", "B"}, {"g||08:00|08:30"});
  Route("Bad", {"B", "C"}, {"b||09:00|09:30"});
  Route("Worse", {"C", "D"}, {"w||09:00|9.45"});
  // The route's list of towns still names C, but its timetable no longer has that column. Worse
  // fails differently: its table is whole, but 9.45 is not a time in the expected form.
  Exec("ALTER TABLE Bad DROP COLUMN C");
  const TModelPointer Model = Build();
  EXPECT_EQ(Edges(*Model), "Good:A>B(1) Bad:B>C(0) Worse:C>D(0) ");
  EXPECT_EQ(UnreadableRoutesWarning(*Model).toStdString(),
            "The timetables of these routes could not be read and are left out of the search: Bad, Worse");
  EXPECT_EQ(Journey(*Model, "A", "B", 420), "g A 08.00 B 08.30");
  // The edges to C exist but carry no runs, so the search finds no journey and does not fail.
  EXPECT_EQ(Journey(*Model, "A", "C", 420), "");
}

TEST_F(ModelBuilder, StoreKeepsItsVersionUntilTheTimetablesChange) {
  Route("R", {"A", "B"}, {"1||08:00|08:30"});
  TModelStore Store(DatabaseFile());
  const TModelPointer First = Store.Current(Module->Database());
  EXPECT_EQ(Store.Current(Module->Database()), First);
  AddRun("R", "2||09:00|09:30");
  const TModelPointer Second = Store.Current(Module->Database());
  // Comparing pointers is sound because First is still held: a new model cannot take the address
  // of a living one.
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->RunCount(), 2u);
  EXPECT_EQ(First->RunCount(), 1u);  // a holder keeps its version
  Store.Forget();
  // The database has not changed since Second, so only Forget can be the cause of a new model.
  EXPECT_NE(Store.Current(Module->Database()), Second);
}

// Random edges, times and days on generated networks (few runs per edge
// and many, some skipping towns, some overtaking, night runs): the model
// chooses the run that the statement per edge chooses.
TEST_F(ModelBuilder, ChoosesTheRunsOfTheStatementPerEdge) {
  const struct {
    std::uint32_t Seed;
    int Runs;
  } Networks[] = {{1, 25}, {2, 25}, {3, 25}, {4, 400}};
  for (const auto& [Seed, Runs] : Networks) {
    QTemporaryDir Other;
    Module->SetDatabaseDir(Other.path());
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 30,
                                         .RoutePairs = 8,
                                         .TownsPerRoute = 6,
                                         .RunsPerRoute = Runs,
                                         .Seed = Seed,
                                         .SkipChance = 0.2});
    const TModelPointer Model = Build();
    // The bound grows with the stop times: 1,000 of them allow 16,000 + 4,096 = 20,096 bytes. The
    // fixed part covers what does not depend on them.
    EXPECT_LE(Model->MemoryBytes(), 16 * Model->StopTimes() + 4096);
    const TSqlReference Reference(*Model);
    // The statements get their routes and edges from the model itself, so one edge number means
    // the same edge on both sides.
    TSqlTimetable Sql(Module->Database(), Reference.Routes, Reference.Edges);
    // Seeding with the network's seed repeats the same questions on every run, so a reported
    // failure can be reproduced.
    std::mt19937 Random(Seed);
    int Found = 0, NextDay = 0, Express = 0;
    for (int Question = 0; Question < 600; ++Question) {
      const TEdgeNumber Edge{std::uniform_int_distribution<std::uint32_t>(0, Model->EdgeCount() - 1)(Random)};
      const int Time = std::uniform_int_distribution<int>(0, 1439)(Random);
      // The leading blank stands for no chosen weekday, about one question in eight.
      const char Day = " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)];
      const TRunChoice FromModel = Model->NextDeparture(Edge, Time, Day);
      const TRunChoice FromSql = Sql.NextDeparture(static_cast<int>(Edge), Time, Day);
      // Vehicle, times and days later are compared, not run numbers. The vehicle is looked up only
      // for a found run, as Run names nothing otherwise.
      ASSERT_EQ(Describe(FromModel, FromModel.Found ? Model->VehicleText(Model->VehicleOfRun(TRunNumber{FromModel.Run})) : ""),
                Describe(FromSql, FromSql.Found ? Sql.RunVehicle(FromSql.Run) : ""))
          << "seed " << Seed << " edge " << Edge << " at " << Time << " on '" << Day << "'";
      Found += FromModel.Found;
      NextDay += FromModel.DaysLater > 0;
      Express += (Model->Edge(Edge).Flags & EdgeExpress) != 0;
    }
    // Without these counts the loop would also pass if both sides kept answering "none". More than
    // half of the 600 questions must find a run.
    EXPECT_GT(Found, 300);  // the questions reach the interesting cases
    EXPECT_GT(NextDay, 0);
    EXPECT_GT(Express, 0);
  }
}

TEST_F(ModelBuilder, FindsTheNextRunOnAnEdgeOfManyRuns) {
  // 66,001 runs, 33,001 of them leaving together.
  Module->CreateTable("Dense", {"A", "B"});
  Exec("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < 66000) "
       "INSERT INTO \"Dense\" SELECT 'V' || I, "
       "CASE WHEN I < 33001 THEN '10:00:00' ELSE '12:30:00' END, "
       "CASE WHEN I < 33001 THEN '10:20:00' ELSE '12:50:00' END, NULL, NULL FROM N");
  const TModelPointer Model = Build();
  ASSERT_EQ(Model->EdgeCount(), 1u);
  const struct {
    int Time;
    std::string Run;
  } Cases[] = {{0, "V0 600 620"},       {600, "V0 600 620"},     {601, "V33001 750 770"},
               {719, "V33001 750 770"}, {750, "V33001 750 770"}, {751, "V0 600 620 +1"}};
  for (const auto& [Time, Run] : Cases) {
    const TRunChoice Choice = Model->NextDeparture(TEdgeNumber{0}, Time, AnyDay);
    EXPECT_EQ(Describe(Choice, Model->VehicleText(Model->VehicleOfRun(TRunNumber{Choice.Run}))), Run) << "at " << Time;
  }
}

// Every array of Model, byte for byte, with its name and length.
std::string ArrayBytes(const TTimetableModel& Model) {
  std::string Bytes;
  TModelView::ForEachArray(Model.Arrays(), [&](const char* Name, const auto& Array) {
    // Name and length go before the bytes, so values that move from one array into the next still
    // make a difference.
    Bytes += std::string(Name) + " " + std::to_string(Array.size()) + ":";
    Bytes.append(reinterpret_cast<const char*>(Array.data()), Array.size_bytes());
  });
  return Bytes + " stop times " + std::to_string(Model.StopTimes());
}

// Generated networks with express edges and night runs, in either journal
// mode, with a table lacking a column, a dropped table and a malformed time:
// the route tables read on several connections give the model that one
// connection reads, array for array, and the same unreadable routes.
TEST_F(ModelBuilder, ModelDoesNotDependOnTheNumberOfReaders) {
  const struct {
    std::uint32_t Seed;
    bool WriteAheadLog;
  } Networks[] = {{5, false}, {6, false}, {7, true}};
  TNetworkShape Shape{.Towns = 60, .RoutePairs = 20, .TownsPerRoute = 8, .RunsPerRoute = 30, .SkipChance = 0.2};
  for (const auto& [Seed, WriteAheadLog] : Networks) {
    QTemporaryDir Other;
    Module->SetDatabaseDir(Other.path());
    Module->CreateDatabase();
    // SQLite keeps this mode in the database file, so further connections that open it use the log
    // as well.
    if (WriteAheadLog) Exec("PRAGMA journal_mode = WAL");
    Shape.Seed = Seed;
    GenerateNetwork(Module->Database(), Shape);
    Exec("ALTER TABLE R0002A DROP COLUMN " + Rows("SELECT town FROM routestowns WHERE route = 'R0002A'")[3]);
    Exec("DROP TABLE R0005B");
    // One malformed time in one of the route's runs is enough to make the whole route unreadable.
    Exec("UPDATE R0009A SET " + Rows("SELECT town FROM routestowns WHERE route = 'R0009A'")[1] +
         " = '9.45' WHERE rowid = 7");
    // The model read on one connection is the yardstick for the others.
    const TModelPointer Alone = BuildTimetableModel(Module->Database(), 1);
    EXPECT_EQ(UnreadableRoutesWarning(*Alone).toStdString(),
              "The timetables of these routes could not be read and are left out of the search: R0002A, R0005B, "
              "R0009A");
    for (const unsigned Readers : {2u, 5u, AutomaticReaders}) {
      const TModelPointer Together = BuildTimetableModel(Module->Database(), Readers);
      // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing the raw bytes of both
      // models.
      EXPECT_TRUE(ArrayBytes(*Together) == ArrayBytes(*Alone)) << "seed " << Seed << ", " << Readers << " readers";
      EXPECT_EQ(UnreadableRoutesWarning(*Together), UnreadableRoutesWarning(*Alone));
    }
  }
}

TEST_F(ModelBuilder, DaysWithoutAWeekdayLetterCountWhenNoWeekdayIsChosen) {
  // None of the letters of "daily" is one of m, t, w, h, f, s, u, so the run matches no chosen
  // weekday.
  Route("One", {"A", "B"}, {"1|daily|08:00|08:30"});
  const TModelPointer Model = Build();
  EXPECT_EQ(Journey(*Model, "A", "B", 7 * 60), "1 A 08.00 B 08.30");
  EXPECT_EQ(Journey(*Model, "A", "B", 7 * 60, 'h'), "");
}

}  // namespace
}  // namespace varnak::test
