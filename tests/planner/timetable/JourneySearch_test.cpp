// The journey search: hand-made networks for each rule, and random
// questions on generated networks, checked against the plain reference
// search (JourneyReference.h) and against the connection query.
#include "planner/timetable/JourneySearch.h"

#include <random>

#include "planner/data/ModelBuilder.h"
#include "planner/data/NetworkGenerator.h"
#include "planner/data/SqlName.h"
#include "planner/timetable/EarliestArrival.h"
#include "tests/planner/data/DataModFixture.h"
#include "tests/planner/timetable/JourneyReference.h"

namespace varnak::test {
namespace {

// A clock time, with "+1" for each day after the day asked.
std::string Minute(int Minutes) {
  const int Days = Minutes / MinutesPerDay;
  std::string Text = ClockTime(Minutes % MinutesPerDay);
  if (Days > 0) Text.append("+").append(std::to_string(Days));
  return Text;
}

// Journeys as "08.00>08.40 1: r1 A 08.00 B 08.10, r3 B 08.30 C 08.40", one
// per line.
std::string ToText(const TTimetableModel& Model, const std::vector<TJourney>& Journeys) {
  std::string Text;
  for (const TJourney& Journey : Journeys) {
    Text += Minute(Journey.Departure) + ">" + Minute(Journey.Arrival) + " " + std::to_string(Journey.Changes) + ":";
    for (std::size_t Index = 0; Index < Journey.Legs.size(); ++Index) {
      const TJourneyLeg& Leg = Journey.Legs[Index];
      Text += std::string(Index == 0 ? " " : ", ") + std::string(Model.VehicleText(Leg.Vehicle)) + " " +
              std::string(Model.TownName(Leg.From)) + " " + Minute(Leg.Departure) + " " +
              std::string(Model.TownName(Leg.To)) + " " + Minute(Leg.Arrival);
    }
    Text += "\n";
  }
  return Text;
}

// A network drawn as text: a route per line, "NAME: TOWN TOWN ...", then its
// runs, one per line, "  VEHICLE|DAYS|TIME|TIME|..." with "-" for a town the
// run does not serve.
struct TDrawn {
  std::string Name;
  std::string Network;
  std::string From, To, Time;
  char Day;
  int ChangeTime, MaxChanges;
  std::string Expected;
};

void PrintTo(const TDrawn& Case, std::ostream* Stream) { *Stream << Case.Name; }

class JourneyRules : public DataModFixture, public testing::WithParamInterface<TDrawn> {
protected:
  void Draw(const std::string& Network) {
    Module->CreateDatabase();
    QString Route;
    for (const QString& Line : QString::fromStdString(Network).split('\n', Qt::SkipEmptyParts)) {
      if (Line.startsWith("  ")) {
        AddRun(Route, Line.trimmed());
        continue;
      }
      const QStringList Parts = Line.split(':');
      Route = Parts[0].trimmed();
      Module->CreateTable(Route, Parts[1].split(' ', Qt::SkipEmptyParts));
    }
  }
};

TEST_P(JourneyRules, GiveTheSetOfJourneys) {
  const TDrawn& Case = GetParam();
  Draw(Case.Network);
  const TJourneyTimetable Timetable(BuildTimetableModel(Module->Database()));
  const TTimetableModel& Model = Timetable.Model();
  TJourneySearch Search;
  const auto& Journeys = Search.Search(Timetable, *Model.FindTown(Case.From), *Model.FindTown(Case.To),
                                       ClockMinutes(Case.Time), Case.Day, {Case.ChangeTime, Case.MaxChanges});
  EXPECT_EQ(ToText(Model, Journeys), Case.Expected);
  // The reference agrees on every journey's times and changes.
  const TJourneyReference Reference(Module->Database());
  std::vector<TReferenceJourney> Found;
  for (const TJourney& Journey : Journeys) Found.push_back({Journey.Departure, Journey.Arrival, Journey.Changes});
  EXPECT_EQ(ToString(Found), ToString(Reference.Journeys(Case.From, Case.To, ClockMinutes(Case.Time), Case.Day,
                                                         Case.ChangeTime, Case.MaxChanges)));
}

const char* const Changing = R"(
R1: A B
  r1||08:00|08:10
R2: B C
  r2||08:10|08:20
  r3||08:30|08:40
)";

// IC5 runs A-B as route R1 and goes on B-C as route R2; the bus is quicker
// from B but is a change.
const char* const Split = R"(
R1: A B
  IC5||08:00|08:30
R2: B C
  IC5||08:35|09:00
R3: B C
  bus||08:31|08:50
)";

const char* const SlowDirect = R"(
R1: A B C
  fast||08:00|08:20|-
  slow||08:00|-|09:30
R2: B C
  link||08:30|09:00
)";

// Two ways to arrive at 08.50 with one change: leave A at 08.00 (x) or at
// 08.20 (late); and by x, change at B (y leaves at 08.15) or at C (z
// leaves at 08.25).
const char* const Ties = R"(
R1: A B C
  x||08:00|08:10|08:20
R2: A C
  late||08:20|08:22
R3: B D
  y||08:15|08:50
R4: C D
  z||08:25|08:50
)";

// A night run Thursday to Friday and the next morning's run on to C.
const char* const Night = R"(
R1: A B
  n1|h|23:50|00:10
R2: B C
  m1|f|06:00|06:30
  m2|h|06:10|06:20
)";

// A run whose DAYS holds no weekday letter.
const char* const NoDays = R"(
R1: A B
  odd|-|08:00|08:10
)";

// A line whose runs all carry the vehicle text "L7".
const char* const OneLine = R"(
L: A B C
  L7||08:00|08:10|-
  L7||-|08:12|08:20
  L7||08:30|08:40|08:50
)";

// A to C directly by 10.00, or with two changes by 08.40; the night run
// from B takes 110 minutes where fastbc takes 20: what a search may leave
// out must be bounded by the quickest run, not by the first or the slowest.
const char* const QuickestRun = R"(
R1: A C
  direct||08:00|10:00
R2: A D
  ad||08:00|08:05
R3: D B
  db||08:06|08:10
R4: B C
  slowbc||05:00|06:50
  fastbc||08:20|08:40
)";

// Routes whose runs leave towns out: "skip" does not stop at C, so a
// traveller for C at A waits for "all"; "direct" does not stop at F and
// reaches G in the same minute as "early" and "later", which do: from F,
// the latest departure for that arrival is by "later".
const char* const Skipping = R"(
R1: A B C D
  skip||08:00|08:10|-|08:30
  all||08:20|08:30|08:40|08:50
R2: E F G
  early||08:00|08:10|08:30
  later||08:02|08:15|08:30
  direct||08:05|-|08:30
)";

INSTANTIATE_TEST_SUITE_P(
    Drawn, JourneyRules,
    testing::Values(
        TDrawn{"ZeroMinuteChangeAllowedWithoutChangeTime", Changing, "A", "C", "07.55", ' ', 0, 8,
               "08.00>08.20 1: r1 A 08.00 B 08.10, r2 B 08.10 C 08.20\n"},
        TDrawn{"ChangeTimeForbidsTheZeroMinuteChange", Changing, "A", "C", "07.55", ' ', 2, 8,
               "08.00>08.40 1: r1 A 08.00 B 08.10, r3 B 08.30 C 08.40\n"},
        TDrawn{"RunGoesOnUnderAnotherRouteWithoutAChange", Split, "A", "C", "08.00", ' ', 0, 8,
               "08.00>08.50 1: IC5 A 08.00 B 08.30, bus B 08.31 C 08.50\n08.00>09.00 0: IC5 A 08.00 C 09.00\n"},
        TDrawn{"GoingOnNeedsNoChangeTime", Split, "A", "C", "08.00", ' ', 10, 8,
               "08.00>09.00 0: IC5 A 08.00 C 09.00\n"},
        TDrawn{"LaterJourneyWithFewerChanges", SlowDirect, "A", "C", "08.00", ' ', 0, 8,
               "08.00>09.00 1: fast A 08.00 B 08.20, link B 08.30 C 09.00\n08.00>09.30 0: slow A 08.00 C 09.30\n"},
        TDrawn{"NoMoreChangesThanTheBound", SlowDirect, "A", "C", "08.00", ' ', 0, 0,
               "08.00>09.30 0: slow A 08.00 C 09.30\n"},
        TDrawn{"TiesLeaveLatestThenChangeWhereTheNextVehicleLeavesLatest", Ties, "A", "D", "07.00", ' ', 0, 8,
               "08.20>08.50 1: late A 08.20 C 08.22, z C 08.25 D 08.50\n"},
        TDrawn{"TiesWithAChangeTimeThatOnlyTheEarlierDepartureMeets", Ties, "A", "D", "07.00", ' ', 5, 8,
               "08.00>08.50 1: x A 08.00 C 08.20, z C 08.25 D 08.50\n"},
        TDrawn{"PastMidnightTheDaysMoveOn", Night, "A", "C", "23.00", 'h', 0, 8,
               "23.50>06.30+1 1: n1 A 23.50 B 00.10+1, m1 B 06.00+1 C 06.30+1\n"},
        TDrawn{"TheNextDaysRunsAfterTheLast", Night, "A", "C", "23.00", 'w', 0, 8,
               "23.50+1>06.30+2 1: n1 A 23.50+1 B 00.10+2, m1 B 06.00+2 C 06.30+2\n"},
        TDrawn{"RunsBeyondTheNextDayAreNotTaken", Night, "A", "C", "23.00", 't', 0, 8, ""},
        TDrawn{"RunWithoutDaysOnNoParticularDay", NoDays, "A", "B", "07.00", ' ', 0, 8,
               "08.00>08.10 0: odd A 08.00 B 08.10\n"},
        TDrawn{"RunWithoutDaysNotOnAWeekday", NoDays, "A", "B", "07.00", 'm', 0, 8, ""},
        TDrawn{"TheQuickestRunBoundsWhatTheSearchLeavesOut", QuickestRun, "A", "C", "07.55", ' ', 0, 8,
               "08.00>08.40 2: ad A 08.00 D 08.05, db D 08.06 B 08.10, fastbc B 08.20 C 08.40\n"
               "08.00>10.00 0: direct A 08.00 C 10.00\n"},
        TDrawn{"TheFirstRunCaughtLeavesTheTownOut", Skipping, "A", "C", "07.50", ' ', 0, 8,
               "08.20>08.40 0: all A 08.20 C 08.40\n"},
        TDrawn{"TheFirstRunCaughtServesTheTown", Skipping, "A", "D", "07.50", ' ', 0, 8,
               "08.00>08.30 0: skip A 08.00 D 08.30\n"},
        TDrawn{"TheLastRunToArriveLeavesTheFirstTownOut", Skipping, "F", "G", "08.00", ' ', 0, 8,
               "08.15>08.30 0: later F 08.15 G 08.30\n"},
        TDrawn{"TheLatestDepartureByARunThatLeavesATownOut", Skipping, "E", "G", "07.50", ' ', 0, 8,
               "08.05>08.30 0: direct E 08.05 G 08.30\n"},
        TDrawn{"AnotherRunWithTheSameVehicleTextIsAChange", OneLine, "A", "C", "08.00", ' ', 0, 8,
               "08.00>08.20 1: L7 A 08.00 B 08.10, L7 B 08.12 C 08.20\n08.30>08.50 0: L7 A 08.30 C 08.50\n"}),
    [](const testing::TestParamInfo<TDrawn>& Info) { return Info.param.Name; });

// Random questions on small generated networks.
struct TGenerated {
  std::uint32_t Seed;
  int ChangeTime;
  // Every run of a route pair carries the pair's name as its vehicle, so
  // that a run going out goes on as a run coming back.
  bool LineVehicles;
  int Questions;
};

void PrintTo(const TGenerated& Case, std::ostream* Stream) {
  *Stream << "seed " << Case.Seed << ", change " << Case.ChangeTime << (Case.LineVehicles ? ", lines" : "");
}

class GeneratedJourneys : public DataModFixture, public testing::WithParamInterface<TGenerated> {
protected:
  void Generate(std::uint32_t Seed, bool LineVehicles) {
    Module->CreateDatabase();
    GenerateNetwork(Module->Database(), {.Towns = 24,
                                         .RoutePairs = 9,
                                         .TownsPerRoute = 5,
                                         .RunsPerRoute = 12,
                                         .Seed = Seed,
                                         .SkipChance = 0.15});
    if (LineVehicles)
      for (const QString& Route : Rows("SELECT DISTINCT route FROM routestowns"))
        Exec("UPDATE " + QuoteIdentifier(Route) + " SET VEHICLE = '" + Route.left(5) + "'");
  }
  struct TQuestion {
    TTownNumber From, To;
    int Time;
    char Day;
  };
  TQuestion Pick(const TTimetableModel& Model, std::mt19937& Random) {
    std::uniform_int_distribution<std::uint32_t> Town(0, Model.TownCount() - 1);
    // Late evenings often, for the runs past midnight.
    const int Time = std::uniform_int_distribution<int>(0, 3)(Random) == 0
                         ? std::uniform_int_distribution<int>(1200, 1439)(Random)
                         : std::uniform_int_distribution<int>(0, 1439)(Random);
    return {TTownNumber{Town(Random)}, TTownNumber{Town(Random)}, Time, " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]};
  }
};

TEST_P(GeneratedJourneys, AgreeWithTheReference) {
  const TGenerated& Case = GetParam();
  Generate(Case.Seed, Case.LineVehicles);
  const TJourneyTimetable Timetable(BuildTimetableModel(Module->Database()));
  const TTimetableModel& Model = Timetable.Model();
  const TJourneyReference Reference(Module->Database());
  TJourneySearch Search;
  std::mt19937 Random(Case.Seed * 7 + static_cast<std::uint32_t>(Case.ChangeTime));
  int WithChoice = 0;
  for (int Question = 0; Question < Case.Questions; ++Question) {
    const TQuestion Asked = Pick(Model, Random);
    const int MaxChanges = Question % 5 == 0 ? Question % 3 : DefaultMaxChanges;
    const std::string From(Model.TownName(Asked.From)), To(Model.TownName(Asked.To));
    const auto& Journeys = Search.Search(Timetable, Asked.From, Asked.To, Asked.Time, Asked.Day,
                                         {Case.ChangeTime, MaxChanges});
    std::vector<TReferenceJourney> Found;
    for (const TJourney& Journey : Journeys) {
      Found.push_back({Journey.Departure, Journey.Arrival, Journey.Changes});
      std::vector<TReferenceLeg> Legs;
      for (const TJourneyLeg& Leg : Journey.Legs)
        Legs.push_back({std::string(Model.VehicleText(Leg.Vehicle)), std::string(Model.TownName(Leg.From)),
                        std::string(Model.TownName(Leg.To)), Leg.Departure, Leg.Arrival});
      ASSERT_EQ(Reference.CheckLegs(Legs, From, To, Asked.Time, Asked.Day, Case.ChangeTime), "")
          << ToText(Model, Journeys);
    }
    ASSERT_EQ(ToString(Found),
              ToString(Reference.Journeys(From, To, Asked.Time, Asked.Day, Case.ChangeTime, MaxChanges)))
        << From << " > " << To << " at " << Minute(Asked.Time) << " on '" << Asked.Day << "', at most "
        << MaxChanges << " changes\n"
        << ToText(Model, Journeys);
    WithChoice += Journeys.size() > 1;
  }
  EXPECT_GT(WithChoice, Case.Questions / 20);  // the sets often hold more than one journey
}

INSTANTIATE_TEST_SUITE_P(Networks, GeneratedJourneys,
                         testing::Values(TGenerated{3, 0, false, 600}, TGenerated{3, 4, false, 600},
                                         TGenerated{8, 0, true, 600}, TGenerated{8, 4, true, 600},
                                         TGenerated{21, 2, false, 600}, TGenerated{34, 2, true, 600}),
                         [](const testing::TestParamInfo<TGenerated>& Info) {
                           return "Seed" + std::to_string(Info.param.Seed) + "Change" +
                                  std::to_string(Info.param.ChangeTime) + (Info.param.LineVehicles ? "Lines" : "");
                         });

// With no change time and no bound on the changes, the earliest arrival is
// the connection query's.
class EarliestArrivals : public GeneratedJourneys {};

TEST_P(EarliestArrivals, AreTheConnectionQuerys) {
  const TGenerated& Case = GetParam();
  Generate(Case.Seed, Case.LineVehicles);
  const TJourneyTimetable Timetable(BuildTimetableModel(Module->Database()));
  const TTimetableModel& Model = Timetable.Model();
  TJourneySearch Search;
  TEarliestArrival Query;
  std::mt19937 Random(Case.Seed);
  for (int Question = 0; Question < Case.Questions; ++Question) {
    const TQuestion Asked = Pick(Model, Random);
    Query.Search(Model, Asked.From, Asked.To, Asked.Time, Asked.Day);
    const std::uint32_t Minutes = Query.GetMinutes(Asked.To);
    const auto& Journeys = Search.Search(Timetable, Asked.From, Asked.To, Asked.Time, Asked.Day, {0, NoChangeBound});
    const std::string Expected = Minutes == UnreachedMinutes || Asked.From == Asked.To
                                     ? "none"
                                     : Minute(Asked.Time + static_cast<int>(Minutes));
    ASSERT_EQ(Journeys.empty() ? "none" : Minute(Journeys.front().Arrival), Expected)
        << Model.TownName(Asked.From) << " > " << Model.TownName(Asked.To) << " at " << Minute(Asked.Time)
        << " on '" << Asked.Day << "'\n"
        << ToText(Model, Journeys);
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, EarliestArrivals,
                         testing::Values(TGenerated{5, 0, false, 500}, TGenerated{13, 0, true, 500},
                                         TGenerated{40, 0, false, 500}),
                         [](const testing::TestParamInfo<TGenerated>& Info) {
                           return "Seed" + std::to_string(Info.param.Seed) + (Info.param.LineVehicles ? "Lines" : "");
                         });

}  // namespace
}  // namespace varnak::test
