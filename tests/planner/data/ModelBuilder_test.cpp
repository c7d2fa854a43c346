// The timetable model built from a database: towns, edges (express edges
// where runs skip towns), runs in their order, routes that cannot be read,
// and the store that keeps one version while the timetables stay as they
// are.
#include "planner/data/ModelBuilder.h"

#include "planner/data/ModelStore.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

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
    for (TEdgeNumber Edge = 0; Edge < Model.EdgeCount(); ++Edge) {
      const TModelEdge& Found = Model.Edge(Edge);
      Text += std::string(Model.RouteName(Found.Route)) + ":" + std::string(Model.TownName(Found.FromTown)) + ">" +
              std::string(Model.TownName(Found.ToTown)) + "(" + std::to_string(Found.RunCount) + ") ";
    }
    return Text;
  }
  // The legs of a search as "vehicle from dep > to arr", clock minutes.
  static std::string Journey(const TTimetableModel& Model, const std::string& From, const std::string& To,
                             int Time, char Day = ' ') {
    TEarliestArrival Search;
    std::string Text;
    for (const TModelLeg& Leg : Search.Search(Model, *Model.FindTown(From), *Model.FindTown(To), Time, Day)) {
      if (!Text.empty()) Text += "; ";
      Text += std::string(Model.VehicleText(Leg.Vehicle)) + " " + std::string(Model.TownName(Leg.From)) + " " +
              ClockTime(Leg.Departure) + " " + std::string(Model.TownName(Leg.To)) + " " + ClockTime(Leg.Arrival);
    }
    return Text;
  }
};

TEST_F(ModelBuilder, TownsInListOrderAndEdgesGroupedByStartTown) {
  Route("One", {"A", "B", "C"}, {"1|m|08:00|08:10|08:20"});
  Route("Two", {"C", "B", "A"}, {"2||09:00|09:10|09:20", "3||07:00|07:10|07:20"});
  const TModelPointer Model = Build();
  ASSERT_EQ(Model->TownCount(), 3u);
  EXPECT_EQ(Model->TownName(0), "A");
  EXPECT_EQ(Edges(*Model), "One:A>B(1) One:B>C(1) Two:B>A(2) Two:C>B(2) ");
  // By departure: row 3 (07:00) before row 2.
  const std::span<const TEdgeRun> Runs = Model->RunsOf(3);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Model->VehicleText(Model->VehicleOfRun(Runs[0].Run())), "3");
  EXPECT_EQ(Model->StopTimes(), 9u);
  EXPECT_TRUE(Model->UnreadableRoutes().empty());
}

TEST_F(ModelBuilder, RunThatSkipsATownGivesAnExpressEdge) {
  Route("R", {"Zurich", "Baden", "Olten", "Bern"},
        {"IC|m|10:00|10:20|-|11:30", "S|m|12:00|12:20|12:40|13:50"});
  const TModelPointer Model = Build();
  EXPECT_EQ(Edges(*Model), "R:Zurich>Baden(2) R:Baden>Olten(1) R:Baden>Bern(1) R:Olten>Bern(1) ");
  EXPECT_EQ(Journey(*Model, "Zurich", "Bern", 600, 'm'), "IC Zurich 10.00 Bern 11.30");
}

TEST_F(ModelBuilder, UnreadableRouteKeepsItsEdgesWithoutRuns) {
  Route("Good", {"A", "B"}, {"g||08:00|08:30"});
  Route("Bad", {"B", "C"}, {"b||09:00|09:30"});
  Route("Worse", {"C", "D"}, {"w||09:00|9.45"});
  Exec("ALTER TABLE Bad DROP COLUMN C");
  const TModelPointer Model = Build();
  EXPECT_EQ(Edges(*Model), "Good:A>B(1) Bad:B>C(0) Worse:C>D(0) ");
  EXPECT_EQ(UnreadableRoutesWarning(*Model).toStdString(),
            "The timetables of these routes could not be read and are left out of the search: Bad, Worse");
  EXPECT_EQ(Journey(*Model, "A", "B", 420), "g A 08.00 B 08.30");
  EXPECT_EQ(Journey(*Model, "A", "C", 420), "");
}

TEST_F(ModelBuilder, StoreKeepsItsVersionUntilTheTimetablesChange) {
  Route("R", {"A", "B"}, {"1||08:00|08:30"});
  TModelStore Store(DatabaseFile());
  const TModelPointer First = Store.Current(Module->Database());
  EXPECT_EQ(Store.Current(Module->Database()), First);
  AddRun("R", "2||09:00|09:30");
  const TModelPointer Second = Store.Current(Module->Database());
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->RunCount(), 2u);
  EXPECT_EQ(First->RunCount(), 1u);  // a holder keeps its version
  Store.Forget();
  EXPECT_NE(Store.Current(Module->Database()), Second);
}

}  // namespace
}  // namespace varnak::test
