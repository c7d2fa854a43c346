// Whole searches on generated networks, once with the in-memory index and
// once with the statement per edge: the journeys and every town's labels
// (distance, predecessor, clock time, weekday) must be the same.
#include <random>

#include "planner/data/NetworkGenerator.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

using SearchEquivalence = DataModFixture;

// Every town's labels after a search, and the journey.
std::string Outcome(TRoutesDataModule& Module, const QString& From, const QString& To, const QString& Time,
                    char Day) {
  TEdgeList& Legs = Module.GetConnectionList(From, To, Time, Day);
  std::string Text;
  for (int Index = 0; Index < Legs.Count(); ++Index) {
    const auto* Leg = static_cast<const TRouteEdge*>(Legs.GetEdge(Index));
    Text +=
        Leg->Vehicle + "@" + Leg->Departure + ">" + static_cast<const TTownNode*>(Leg->ToNode)->Time + " ";
  }
  Text += "|";
  TNodeList& Nodes = *Module.GetGraph().Nodes;
  for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext()) {
    const auto* Town = static_cast<const TTownNode*>(Nodes.GetCurrentObj());
    if (Town->Distance == UnreachedDistance) continue;
    const auto* Pred = static_cast<const TRouteEdge*>(Town->PredEdge);
    Text += " " + Town->Name->Text + "=" + std::to_string(static_cast<long>(Town->Distance.ToExtended())) +
            "/" + Town->Time + Town->Day + (Pred ? Pred->Route + ":" + Pred->Vehicle : std::string("-"));
  }
  return Text;
}

TEST_F(SearchEquivalence, IndexAndStatementPerEdgeFindTheSameJourneys) {
  Module->CreateDatabase();
  GenerateNetwork(
      Module->Database(),
      {.Towns = 40, .RoutePairs = 12, .TownsPerRoute = 6, .RunsPerRoute = 12, .Seed = 7, .SkipChance = 0.1});
  Module->LoadGraph();
  std::mt19937 Random(11);
  TNodeList& Nodes = *Module->GetGraph().Nodes;
  const int TownCount = Nodes.GetSize();
  const auto PickTown = [&] {
    const int Position = std::uniform_int_distribution<int>(1, TownCount)(Random);
    return QString::fromStdString(static_cast<TTownNode*>(Nodes.GetNthObj(Position))->Name->Text);
  };
  int Journeys = 0;
  for (int Question = 0; Question < 40; ++Question) {
    const QString From = PickTown(), To = PickTown();
    const QString Time =
        QString::fromStdString(ClockTime(std::uniform_int_distribution<int>(0, 1439)(Random)));
    const char Day = " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)];
    Module->SetTimetableMode(TTimetableMode::StatementPerEdge);
    const std::string Expected = Outcome(*Module, From, To, Time, Day);
    Module->SetTimetableMode(TTimetableMode::Index);
    ASSERT_EQ(Outcome(*Module, From, To, Time, Day), Expected)
        << From.toStdString() << " > " << To.toStdString() << " at " << Time.toStdString() << " on '" << Day
        << "'";
    Journeys += Module->GetConnections().Count() > 0;
  }
  EXPECT_GT(Journeys, 10);  // the questions mostly have answers
}

// The data module promises the graph that no route edge costs less than
// nothing, nor less than the travel of its quickest run (with the index),
// so that the search leaves out the edges into towns it has expanded and
// those that could not lower their end town: the journeys and labels are
// those of the search that costs every edge.
TEST_F(SearchEquivalence, LeavingOutEdgesThatCannotLowerATownChangesNoJourney) {
  Module->CreateDatabase();
  GenerateNetwork(
      Module->Database(),
      {.Towns = 60, .RoutePairs = 20, .TownsPerRoute = 5, .RunsPerRoute = 10, .Seed = 31, .SkipChance = 0.1});
  Module->LoadGraph();
  TMathGraph& Graph = Module->GetGraph();
  ASSERT_TRUE(Graph.CostsNeverNegative);
  std::mt19937 Random(5);
  const int TownCount = Graph.Nodes->GetSize();
  const auto PickTown = [&] {
    const int Position = std::uniform_int_distribution<int>(1, TownCount)(Random);
    return QString::fromStdString(static_cast<TTownNode*>(Graph.Nodes->GetNthObj(Position))->Name->Text);
  };
  for (const TTimetableMode Mode : {TTimetableMode::Index, TTimetableMode::StatementPerEdge}) {
    Module->SetTimetableMode(Mode);
    for (int Question = 0; Question < 40; ++Question) {
      const QString From = PickTown(), To = PickTown();
      const QString Time =
          QString::fromStdString(ClockTime(std::uniform_int_distribution<int>(0, 1439)(Random)));
      const char Day = " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)];
      Graph.CostsNeverNegative = false;
      const std::string Expected = Outcome(*Module, From, To, Time, Day);
      Graph.CostsNeverNegative = true;
      ASSERT_EQ(Outcome(*Module, From, To, Time, Day), Expected)
          << From.toStdString() << " > " << To.toStdString() << " at " << Time.toStdString() << " on '" << Day
          << "'" << (Mode == TTimetableMode::Index ? "" : " (statement per edge)");
    }
  }
}

}  // namespace
}  // namespace varnak::test
