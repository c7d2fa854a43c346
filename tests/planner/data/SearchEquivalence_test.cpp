// Whole searches on generated networks by the three ways of the data module:
// the model's search, the town graph's search over the model and the town
// graph's search with the statement per edge. The journeys and every town's
// labels (distance, clock time, weekday, the route and vehicle that reached
// it) must be the same.
#include <random>

#include "planner/data/NetworkGenerator.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/data/SqlTimetable.h"

namespace varnak::test {
namespace {


std::string Legs(TEdgeList& Legs) {
  std::string Text;
  for (int Index = 0; Index < Legs.Count(); ++Index) {
    const auto* Leg = static_cast<const TRouteEdge*>(Legs.GetEdge(Index));
    Text += Leg->Vehicle + "@" + Leg->Departure + ">" + static_cast<const TTownNode*>(Leg->ToNode)->Name->Text +
            " " + static_cast<const TTownNode*>(Leg->ToNode)->Time + " ";
  }
  return Text + "|";
}

// The journey and the labels of the graph's search.
std::string GraphOutcome(TRoutesDataModule& Module, const QString& From, const QString& To, const QString& Time,
                         char Day) {
  std::string Text = Legs(Module.GetConnectionList(From, To, Time, Day));
  TNodeList& Nodes = *Module.GetGraph().Nodes;
  for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext()) {
    const auto* Town = static_cast<const TTownNode*>(Nodes.GetCurrentObj());
    if (Town->Distance == UnreachedDistance) continue;
    const auto* Pred = static_cast<const TRouteEdge*>(Town->PredEdge);
    Text += " " + Town->Name->Text + "=" + std::to_string(static_cast<long>(Town->Distance.ToExtended())) + "/" +
            Town->Time + Town->Day + (Pred ? Pred->Route + ":" + Pred->Vehicle : std::string("-"));
  }
  return Text;
}

// The same of the model's search, its labels read from a search of its own.
std::string ModelOutcome(TRoutesDataModule& Module, const QString& From, const QString& To, const QString& Time,
                         char Day) {
  std::string Text = Legs(Module.GetConnectionList(From, To, Time, Day));
  const TTimetableModel& Model = *Module.GetModel();
  TEarliestArrival Search;
  const int Start = ClockMinutes(NormalizeTime(Time.toStdString()));
  Search.Search(Model, *Model.FindTown(From.toStdString()), *Model.FindTown(To.toStdString()), Start, Day);
  for (TTownNumber Town{0}; Town < Model.TownCount(); ++Town) {
    const std::uint32_t Minutes = Search.GetMinutes(Town);
    if (Minutes == UnreachedMinutes) continue;
    char Reached = Day;
    for (std::uint32_t Passed = 0; Passed < (Start + Minutes) / MinutesPerDay; ++Passed) Reached = NextWeekday(Reached);
    const std::optional<TJourneyStep> Step = Search.GetStep(Town);
    Text.append(" ").append(Model.TownName(Town)).append("=").append(std::to_string(Minutes)).append("/");
    Text.append(ClockTime(static_cast<int>((Start + Minutes) % MinutesPerDay))).append(1, Reached);
    if (Step)
      Text.append(Model.RouteName(Model.Edge(Step->Edge).Route))
          .append(":")
          .append(Model.VehicleText(Model.VehicleOfRun(TRunNumber{Step->Run.Run})));
    else
      Text.append("-");
  }
  return Text;
}

struct TNetworkCase {
  const char* Name;
  TNetworkShape Shape;
  int Questions;
};

void PrintTo(const TNetworkCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class Equivalence : public DataModFixture, public testing::WithParamInterface<TNetworkCase> {};

// Random towns, clock times (night runs pass midnight) and days, on networks
// with skipped towns (express edges), runs leaving in the same minute and
// runs that overtake others.
TEST_P(Equivalence, EveryWayFindsTheSameJourneysAndLabels) {
  const TNetworkCase& Case = GetParam();
  Module->CreateDatabase();
  GenerateNetwork(Module->Database(), Case.Shape);
  Module->LoadGraph();
  std::mt19937 Random(Case.Shape.Seed + 100);
  const TTimetableModel& Model = *Module->GetModel();
  const auto PickTown = [&] {
    const TTownNumber Town{std::uniform_int_distribution<std::uint32_t>(0, Model.TownCount() - 1)(Random)};
    return QString::fromStdString(std::string(Model.TownName(Town)));
  };
  TSqlEdgeLookup StatementPerEdge(*Module);
  int Journeys = 0;
  for (int Question = 0; Question < Case.Questions; ++Question) {
    const QString From = PickTown(), To = PickTown();
    const QString Time = QString::fromStdString(ClockTime(std::uniform_int_distribution<int>(0, 1439)(Random)));
    const char Day = " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)];
    SCOPED_TRACE(From.toStdString() + " > " + To.toStdString() + " at " + Time.toStdString() + " on '" + Day + "'");
    Module->SetTimetableMode(TTimetableMode::GraphOverModel);
    Module->SetEdgeLookup(&StatementPerEdge);
    const std::string Expected = GraphOutcome(*Module, From, To, Time, Day);
    Module->SetEdgeLookup(nullptr);
    ASSERT_EQ(GraphOutcome(*Module, From, To, Time, Day), Expected);
    Module->SetTimetableMode(TTimetableMode::Model);
    ASSERT_EQ(ModelOutcome(*Module, From, To, Time, Day), Expected);
    Journeys += Module->GetConnections().Count() > 0;
  }
  EXPECT_GT(Journeys, Case.Questions / 4);  // the questions mostly have answers
}

INSTANTIATE_TEST_SUITE_P(
    Networks, Equivalence,
    testing::Values(
        TNetworkCase{"Small",
                     {.Towns = 40, .RoutePairs = 12, .TownsPerRoute = 6, .RunsPerRoute = 12, .Seed = 7,
                      .SkipChance = 0.1},
                     40},
        TNetworkCase{"ManySkips",
                     {.Towns = 60, .RoutePairs = 20, .TownsPerRoute = 5, .RunsPerRoute = 10, .Seed = 31,
                      .SkipChance = 0.3},
                     40},
        // Few towns and many runs: runs of one route leave in the same
        // minute and overtake each other, and equal arrivals tie.
        TNetworkCase{"DenseTies",
                     {.Towns = 12, .RoutePairs = 6, .TownsPerRoute = 4, .RunsPerRoute = 120, .Seed = 3,
                      .EveryDayChance = 0.7, .SkipChance = 0.1},
                     30}),
    [](const testing::TestParamInfo<TNetworkCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
