// The in-memory index against the statement per edge on generated networks:
// every answer must be the same.
#include "planner/data/TimetableIndex.h"

#include <limits>
#include <random>

#include "planner/data/DataErrors.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/data/SqlTimetable.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

class TimetableIndex : public DataModFixture {
protected:
  // A new database of the one route Route through Towns, whose rows the
  // statement Insert writes; its routes and edges read back.
  void MakeRoute(const QString& Route, const QStringList& Towns, const QString& Insert) {
    Module->CreateDatabase();
    Module->CreateTable(Route, Towns);
    Exec(Insert);
    Routes = ReadRouteTowns(Module->Database());
    Edges = RouteEdges(Routes);
  }

  std::vector<TRouteTowns> Routes;
  std::vector<TEdgeStops> Edges;
};

template <class TLookup>
std::string Describe(const TLookup& Lookup, const TRunChoice& Choice) {
  if (!Choice.Found) return "none";
  return Lookup.RunVehicle(Choice.Run) + " " + std::to_string(Choice.Departure) + " " +
         std::to_string(Choice.Arrival) + (Choice.NextDay ? " +1" : "");
}

TEST_F(TimetableIndex, ChoosesTheRunsOfTheStatementPerEdge) {
  // Few runs per edge, and many: a lookup's first step then skips blocks of
  // runs, some leaving at the same minute.
  const struct {
    std::uint32_t Seed;
    int Runs;
    int LeastNextDay;  // answers that the next day's runs give
  } Networks[] = {{1, 25, 10}, {2, 25, 10}, {3, 25, 10}, {4, 400, 1}};
  for (const auto& [Seed, Runs, LeastNextDay] : Networks) {
    QTemporaryDir Other;
    Module->SetDatabaseDir(Other.path());
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 30,
                                         .RoutePairs = 8,
                                         .TownsPerRoute = 6,
                                         .RunsPerRoute = Runs,
                                         .Seed = Seed,
                                         .SkipChance = 0.2});
    Routes = ReadRouteTowns(Module->Database());
    Edges = RouteEdges(Routes);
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
      // Announcements are hints: any number of them, for any edge (or
      // none), at any time, change no answer.
      const int Announced = std::uniform_int_distribution<int>(0, 20)(Random);
      for (int Each = 0; Each < Announced; ++Each)
        Index.Prefetch(std::uniform_int_distribution<int>(-1, static_cast<int>(Edges.size()))(Random),
                       std::uniform_int_distribution<int>(0, 1439)(Random));
      const TRunChoice FromIndex = Index.NextDeparture(Slot, Time, Day);
      const std::string Expected = Describe(Sql, Sql.NextDeparture(Slot, Time, Day));
      ASSERT_EQ(Describe(Index, FromIndex), Expected)
          << "seed " << Seed << " edge " << Slot << " at " << Time << " on '" << Day << "'";
      // The search leaves out an edge that its least travel rules out.
      if (FromIndex.Found) {
        ASSERT_GE(MinutesToArrival(Time, FromIndex), Index.LeastTravel(Slot)) << Expected;
      }
      Found += FromIndex.Found;
      NextDay += FromIndex.NextDay;
    }
    EXPECT_GT(Found, 300);  // the questions reach the interesting cases
    EXPECT_GE(NextDay, LeastNextDay);
    EXPECT_THROW(Index.RunVehicle(4000000000u), EDatabaseError);
  }
}

TEST_F(TimetableIndex, FindsTheNextHoursRunOnAnEdgeOfMoreThan65535Runs) {
  // Beyond 65,535 runs an edge counts where each hour's runs begin in
  // steps of two: 33,001 runs at 10:00 put the first run of 12:30 at an odd
  // position, which a step must not skip.
  MakeRoute("Dense", {"A", "B"},
            "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < 66000) "
            "INSERT INTO \"Dense\" SELECT 'V' || I, "
            "CASE WHEN I < 33001 THEN '10:00:00' ELSE '12:30:00' END, "
            "CASE WHEN I < 33001 THEN '10:20:00' ELSE '12:50:00' END, NULL, NULL FROM N");
  ASSERT_EQ(Edges.size(), 1u);  // A to B
  TSqlTimetable Sql(Module->Database(), Routes, Edges);
  TTimetableIndex Index;
  Index.Build(Module->Database(), Routes, Edges);
  const struct {
    int Time;
    std::string Run;
  } Cases[] = {{0, "V0 600 620"},       {600, "V0 600 620"},     {601, "V33001 750 770"},
               {719, "V33001 750 770"}, {750, "V33001 750 770"}, {751, "V0 600 620 +1"}};
  for (const auto& [Time, Run] : Cases) {
    EXPECT_EQ(Describe(Index, Index.NextDeparture(0, Time, AnyDay)), Run) << "at " << Time;
    EXPECT_EQ(Describe(Sql, Sql.NextDeparture(0, Time, AnyDay)), Run) << "at " << Time;
  }
}

// The least travel of an edge is that of its quickest run, from departure
// to arrival, across midnight too; a run that skips either town does not
// count.
TEST_F(TimetableIndex, KnowsTheLeastTravelOfEachEdge) {
  MakeRoute("Line", {"A", "B", "C", "D"},
            "INSERT INTO \"Line\" VALUES "
            "('V1', '08:00:00', '08:30:00', '08:40:00', NULL, NULL, NULL), "
            "('V2', '09:00:00', NULL, '09:05', NULL, NULL, NULL), "
            "('V3', '23:50:00', '00:10:00', '00:12:00', NULL, NULL, NULL), "
            "('V4', '10:00:00', '10:25:00', '10:25:00', NULL, NULL, NULL)");
  TTimetableIndex Index;
  Index.Build(Module->Database(), Routes, Edges);
  ASSERT_EQ(Edges.size(), 3u);          // A to B, B to C, C to D
  EXPECT_EQ(Index.LeastTravel(0), 20);  // V3 across midnight; V2 skips B
  EXPECT_EQ(Index.LeastTravel(1), 0);   // V4 arrives at C in the minute it leaves B
  EXPECT_EQ(Index.LeastTravel(2), std::numeric_limits<double>::infinity());  // no run reaches D
  EXPECT_EQ(Index.LeastTravel(-1), 0);
  EXPECT_EQ(Index.LeastTravel(static_cast<int>(Edges.size())), 0);
}

}  // namespace
}  // namespace varnak::test
