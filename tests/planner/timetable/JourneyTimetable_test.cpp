// The journey layout: hand-made routes whose runs leave towns blank, start
// part way or overtake, shown whole as text; and the rules every layout
// keeps, checked on generated networks.
#include "planner/timetable/JourneyTimetable.h"

#include <algorithm>
#include <map>

#include "planner/data/ModelBuilder.h"
#include "planner/data/NetworkGenerator.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

// A clock time, with "+1" for each day after the day the trip starts.
std::string Minute(int Minutes) {
  std::string Text = ClockTime(Minutes % MinutesPerDay);
  if (Minutes >= MinutesPerDay) Text.append("+").append(std::to_string(Minutes / MinutesPerDay));
  return Text;
}

// Group by group, a line each: its towns, then each trip's vehicle and
// times, "(time)" where the trip does not serve the stop. Then the least
// rides, "rides: A>C 18, ..." sorted by text.
std::string LayoutText(const TJourneyTimetable& Timetable) {
  const TTimetableModel& Model = Timetable.Model();
  std::string Text;
  for (std::uint32_t Number = 0; Number < Timetable.GroupCount(); ++Number) {
    const TJourneyTimetable::TGroup& Group = Timetable.Group(Number);
    for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop)
      Text +=
          std::string(Stop == 0 ? "" : " ") + std::string(Model.TownName(Timetable.StopTown(Group, Stop)));
    for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip) {
      Text += " | " + std::string(Model.VehicleText(Model.VehicleOfRun(Timetable.TripRun(Group, Trip))));
      for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop) {
        const std::string Time = Minute(Timetable.Time(Group, Trip, Stop));
        Text += " " + (Timetable.Serves(Group, Trip, Stop) ? Time : "(" + Time + ")");
      }
    }
    Text += "\n";
  }
  std::vector<std::string> Rides;
  for (TTownNumber Town{0}; Town < Model.TownCount(); ++Town)
    for (const TJourneyTimetable::TLeastRide& Ride : Timetable.RidesInto(Town))
      Rides.push_back(std::string(Model.TownName(Ride.From)) + ">" + std::string(Model.TownName(Town)) + " " +
                      std::to_string(Ride.Minutes));
  std::sort(Rides.begin(), Rides.end());
  Text += "rides:";
  for (std::size_t Index = 0; Index < Rides.size(); ++Index) Text += (Index == 0 ? " " : ", ") + Rides[Index];
  return Text + "\n";
}

// Where the layout's rules fail, or empty: per group and stop, the minutes
// of the trips that serve it rise in trip order and lie within a day of
// the first; the other trips' placeholders keep the column in order (so
// StopLow and StopHigh are the least and greatest served minutes);
// ServesFrom and ServesUpTo say what their names say; every stop is served
// by some trip.
std::string BrokenRules(const TJourneyTimetable& Timetable) {
  for (std::uint32_t Number = 0; Number < Timetable.GroupCount(); ++Number) {
    const TJourneyTimetable::TGroup& Group = Timetable.Group(Number);
    const std::string Where = "group " + std::to_string(Number) + " ";
    bool Skips = false;
    for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop) {
      std::vector<int> Served;
      for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip) {
        if (Timetable.Serves(Group, Trip, Stop)) Served.push_back(Timetable.Time(Group, Trip, Stop));
        if (Trip > 0 && Timetable.Time(Group, Trip, Stop) < Timetable.Time(Group, Trip - 1, Stop))
          return Where + "stop " + std::to_string(Stop) + ": times fall";
        Skips = Skips || !Timetable.Serves(Group, Trip, Stop);
      }
      if (Served.empty()) return Where + "stop " + std::to_string(Stop) + ": no trip serves it";
      if (!std::ranges::is_sorted(Served) || Served.back() - Served.front() > MinutesPerDay)
        return Where + "stop " + std::to_string(Stop) + ": served minutes overtake or lie days apart";
      if (Timetable.StopLow(Group, Stop) != Served.front() ||
          Timetable.StopHigh(Group, Stop) != Served.back())
        return Where + "stop " + std::to_string(Stop) + ": low or high is not a served minute";
    }
    if (Skips != (Group.FirstServed != TJourneyTimetable::EveryTripServes))
      return Where + "has served flags exactly when some trip misses a stop: broken";
    for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip)
      for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop) {
        bool From = true, UpTo = true;
        for (std::uint32_t Other = 0; Other < Group.StopCount; ++Other) {
          const bool Serves = Timetable.Serves(Group, Trip, Other);
          if (Other <= Stop) UpTo = UpTo && Serves;
          if (Other >= Stop) From = From && Serves;
        }
        if (Timetable.ServesFrom(Group, Trip, Stop) != From ||
            Timetable.ServesUpTo(Group, Trip, Stop) != UpTo)
          return Where + "trip " + std::to_string(Trip) + " stop " + std::to_string(Stop) +
                 ": ServesFrom or ServesUpTo wrong";
      }
  }
  return {};
}

// A route: its towns and runs ("vehicle|days|time|...", "-" for blank).
struct TDrawnRoute {
  QString Name;
  QStringList Towns, Runs;
};

struct TLayoutCase {
  std::string Name;
  std::vector<TDrawnRoute> Routes;
  std::string Expected;
};

void PrintTo(const TLayoutCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class DrawnLayout : public DataModFixture, public testing::WithParamInterface<TLayoutCase> {};

TEST_P(DrawnLayout, GroupsTripsByRoute) {
  Module->CreateDatabase();
  for (const TDrawnRoute& Drawn : GetParam().Routes) Route(Drawn.Name, Drawn.Towns, Drawn.Runs);
  const TJourneyTimetable Timetable(BuildTimetableModel(Module->Database()));
  EXPECT_EQ(LayoutText(Timetable), GetParam().Expected);
  EXPECT_EQ(BrokenRules(Timetable), "");
}

// Full runs f1 and f2; s leaves B blank, b starts at B, e ends at C, m
// serves B and C only; x is behind s at A but ahead of it at C.
const TDrawnRoute Line{"R",
                       {"A", "B", "C", "D"},
                       {"f1||08:00|08:10|08:20|08:30", "s||08:30|-|08:48|08:58", "x||08:35|08:45|08:47|09:00",
                        "f2||09:00|09:10|09:20|09:30", "b||-|09:40|09:50|10:00", "e||10:00|10:10|10:20|-",
                        "m||-|10:30|10:40|-"}};

INSTANTIATE_TEST_SUITE_P(
    Drawn, DrawnLayout,
    testing::Values(
        TLayoutCase{
            "SkippingStartingAndEndingRunsJoinTheFullRunsOvertakingOnesNot",
            {Line},
            "A B C D | f1 08.00 08.10 08.20 08.30 | s 08.30 (08.10) 08.48 08.58"
            " | f2 09.00 09.10 09.20 09.30 | b (09.00) 09.40 09.50 10.00 | e 10.00 10.10 10.20 (10.00)"
            " | m (10.00) 10.30 10.40 (10.00)\n"
            "A B C D | x 08.35 08.45 08.47 09.00\n"
            "rides: A>B 10, A>C 18, B>C 2, C>D 10\n"},
        // Only the overtaking run skips B: its group has no stop at B, and
        // every trip of it serves every stop.
        TLayoutCase{
            "ATownNoTripOfTheGroupServesIsNoStop",
            {{"R", {"A", "B", "C"}, {"f1||08:00|08:10|08:20", "f2||09:00|09:10|09:20", "x||08:05|-|08:15"}}},
            "A B C | f1 08.00 08.10 08.20 | f2 09.00 09.10 09.20\nA C | x 08.05 08.15\n"
            "rides: A>B 10, A>C 10, B>C 10\n"},
        // Runs that share no town share a group: the one with the earlier
        // first minute goes first, and each has the other's minutes where
        // it does not serve.
        TLayoutCase{"RunsThatShareNoTownShareAGroup",
                    {{"R", {"A", "B", "C", "D"}, {"ab||08:00|08:30|-|-", "cd||-|-|07:00|07:30"}}},
                    "A B C D | cd (08.00) (08.30) 07.00 07.30 | ab 08.00 08.30 (07.00) (07.30)\n"
                    "rides: A>B 30, C>D 30\n"},
        // n reaches C past midnight more than a day after d does: the two
        // stay apart although n does not serve A, where it would start
        // the day before.
        TLayoutCase{"NoMoreThanADayApartAtAStop",
                    {{"R", {"A", "B", "C"}, {"d||00:00|00:10|00:20", "n||-|23:50|00:21"}}},
                    "A B C | d 00.00 00.10 00.20\nB C | n 23.50 00.21+1\n"
                    "rides: A>B 10, B>C 10\n"},
        // IC5 goes on from R1 as R2: the joined trip keeps its own list of
        // towns; R2's own runs (its IC5, a bus that leaves C blank) are
        // grouped by route.
        TLayoutCase{"JoinedRunsKeepTheirListOfTowns",
                    {{"R1", {"A", "B"}, {"IC5||08:00|08:30"}},
                     {"R2", {"B", "C", "D"}, {"IC5||08:35|09:00|09:10", "bus||08:31|-|08:50"}}},
                    "B C D | bus 08.31 (09.00) 08.50 | IC5 08.35 09.00 09.10\n"
                    "A B B C D | IC5 08.00 08.30 08.35 09.00 09.10\n"
                    "rides: A>B 30, B>C 25, B>D 19, C>D 10\n"},
        // A vehicle's turn at its terminus is short: S74 reaching B at
        // 12.20 goes on as R2's 12.50 (30 minutes), but the one reaching
        // it at 07.20 not as the 07.51, nor the one reaching it past
        // midnight as R2's 23.30 of that day, the next evening's bus.
        TLayoutCase{"ARunGoesOnOnlyAfterAShortLayover",
                    {{"R1", {"A", "B"}, {"S74||23:00|00:30", "S74||07:00|07:20", "S74||12:00|12:20"}},
                     {"R2", {"B", "C"}, {"S74||07:51|08:10", "S74||12:50|13:10", "S74||23:30|23:50"}}},
                    "A B | S74 07.00 07.20 | S74 23.00 00.30+1\n"
                    "B C | S74 07.51 08.10 | S74 12.50 13.10 | S74 23.30 23.50\n"
                    "A B B C | S74 12.00 12.20 12.50 13.10\n"
                    "rides: A>B 20, B>C 19\n"}),
    [](const testing::TestParamInfo<TLayoutCase>& Info) { return Info.param.Name; });

// Generated networks with runs that skip a town, pass midnight and start
// on chosen days.
class GeneratedLayout : public DataModFixture, public testing::WithParamInterface<std::uint32_t> {};

// The number of stops of each run, from the model's edges.
std::vector<std::uint32_t> StopsOfRuns(const TTimetableModel& Model) {
  std::vector<std::uint32_t> Stops(Model.RunCount(), 0);
  for (TEdgeNumber Edge{0}; Edge < Model.EdgeCount(); ++Edge)
    for (const TEdgeRun& Run : Model.RunsOf(Edge)) Stops[Run.Run()] += Stops[Run.Run()] == 0 ? 2 : 1;
  return Stops;
}

TEST_P(GeneratedLayout, KeepsTheRulesAndEveryRunOnce) {
  Module->CreateDatabase();
  GenerateNetwork(Module->Database(), {.Towns = 30,
                                       .RoutePairs = 10,
                                       .TownsPerRoute = 5,
                                       .TownsPerRouteMax = 8,
                                       .RunsPerRoute = 25,
                                       .Seed = GetParam(),
                                       .SkipChance = 0.15});
  const TJourneyTimetable Timetable(BuildTimetableModel(Module->Database()));
  const TTimetableModel& Model = Timetable.Model();
  EXPECT_EQ(BrokenRules(Timetable), "");
  // Every run of two stops or more begins one trip, which serves its stops
  // (and then those of the runs it goes on as).
  std::map<TRunNumber, int> Trips;
  int Skipping = 0;
  const std::vector<std::uint32_t> Stops = StopsOfRuns(Model);
  for (std::uint32_t Number = 0; Number < Timetable.GroupCount(); ++Number) {
    const TJourneyTimetable::TGroup& Group = Timetable.Group(Number);
    for (std::uint32_t Trip = 0; Trip < Group.TripCount; ++Trip) {
      const TRunNumber Run = Timetable.TripRun(Group, Trip);
      ++Trips[Run];
      std::uint32_t Served = 0;
      for (std::uint32_t Stop = 0; Stop < Group.StopCount; ++Stop)
        Served += Timetable.Serves(Group, Trip, Stop);
      if (Timetable.GoesOnAs(Run) == TJourneyTimetable::NoRun)
        EXPECT_EQ(Served, Stops[Run]) << "run " << Run;
      else
        EXPECT_GT(Served, Stops[Run]) << "run " << Run;
      Skipping += Served < Group.StopCount;
    }
  }
  for (TRunNumber Run{0}; Run < Model.RunCount(); ++Run)
    EXPECT_EQ(Trips[Run], Stops[Run] >= 2 ? 1 : 0) << "run " << Run;
  EXPECT_GT(Skipping, 0);  // the network has trips that do not serve every stop of their group
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedLayout, testing::Values(1u, 7u, 19u),
                         [](const testing::TestParamInfo<std::uint32_t>& Info) {
                           return "Seed" + std::to_string(Info.param);
                         });

}  // namespace
}  // namespace varnak::test
