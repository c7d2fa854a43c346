// The in-memory index against the statement per edge on generated networks:
// every answer must be the same.
#include "planner/data/TimetableIndex.h"

#include <random>

#include "planner/data/NetworkGenerator.h"
#include "planner/data/SqlTimetable.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

using TimetableIndex = DataModFixture;

std::string Describe(const TRunChoice& Choice) {
  if (!Choice.Found) return "none";
  return *Choice.Vehicle + " " + std::to_string(Choice.Departure) + " " + std::to_string(Choice.Arrival) +
         (Choice.NextDay ? " +1" : "");
}

TEST_F(TimetableIndex, ChoosesTheRunsOfTheStatementPerEdge) {
  for (const std::uint32_t Seed : {1u, 2u, 3u}) {
    QTemporaryDir Other;
    Module->SetDatabaseDir(Other.path());
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 30,
                                         .RoutePairs = 8,
                                         .TownsPerRoute = 6,
                                         .RunsPerRoute = 25,
                                         .Seed = Seed,
                                         .SkipChance = 0.2});
    const std::vector<TRouteTowns> Routes = ReadRouteTowns(Module->Database());
    const std::vector<TEdgeStops> Edges = RouteEdges(Routes);
    ASSERT_EQ(Edges.size(), 2u * 8 * 5);
    TSqlTimetable Sql(Module->Database(), Routes, Edges);
    TTimetableIndex Index;
    Index.Build(Module->Database(), Routes, Edges);
    EXPECT_LE(Index.MemoryBytes(), 16 * Index.StopTimes() + 4096);
    std::mt19937 Random(Seed);
    int Found = 0, NextDay = 0;
    for (int Question = 0; Question < 600; ++Question) {
      const int Slot = std::uniform_int_distribution<int>(0, static_cast<int>(Edges.size()) - 1)(Random);
      const int Time = std::uniform_int_distribution<int>(0, 1439)(Random);
      const char Day = " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)];
      const TRunChoice FromIndex = Index.NextDeparture(Slot, Time, Day);
      const std::string Expected = Describe(Sql.NextDeparture(Slot, Time, Day));
      ASSERT_EQ(Describe(FromIndex), Expected)
          << "seed " << Seed << " edge " << Slot << " at " << Time << " on '" << Day << "'";
      Found += FromIndex.Found;
      NextDay += FromIndex.NextDay;
    }
    EXPECT_GT(Found, 300);  // the questions reach the interesting cases
    EXPECT_GT(NextDay, 10);
  }
}

}  // namespace
}  // namespace varnak::test
