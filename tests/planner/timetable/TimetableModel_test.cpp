// The timetable model on its own: the run an edge chooses, and the checks
// that refuse arrays which do not hold together.
#include "planner/timetable/TimetableModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/ObjType.h"

namespace varnak::test {
namespace {

// Times are minutes of the day, so a run past midnight arrives at a lower number than it departs:
// {1430, 10} leaves at 23:50 and arrives at 00:10.
struct TTimedRun {
  int Departure, Arrival;
  TDays Days = EveryDay;
};

// Two towns A and B joined by one edge of route R whose runs are Runs, in
// row order (run i is row i, vehicle "v<i>").
TModelArrays OneEdge(const std::vector<TTimedRun>& Runs) {
  // The Begin arrays hold one entry more than there are items: item i spans the entries from
  // Begin[i] up to, not including, Begin[i + 1]. A model of no runs therefore still needs the
  // leading 0 in VehicleBegin.
  TModelArrays Arrays;
  Arrays.TownNameBytes = {'A', 'B'};
  Arrays.TownNameBegin = {0, 1, 2};
  Arrays.TownsByName = {TTownNumber{0}, TTownNumber{1}};
  // Town A owns edge 0 and town B owns none, since its begin and end are both 1.
  Arrays.TownEdgeBegin = {0, 1, 1};
  Arrays.VehicleBegin = {0};
  for (std::size_t Run = 0; Run < Runs.size(); ++Run) {
    const std::string Vehicle = "v" + std::to_string(Run);
    Arrays.VehicleBytes.insert(Arrays.VehicleBytes.end(), Vehicle.begin(), Vehicle.end());
    Arrays.VehicleBegin.push_back(static_cast<std::uint32_t>(Arrays.VehicleBytes.size()));
    Arrays.RunVehicle.push_back(static_cast<TVehicleNumber>(Run));
    // The run number sits above the day bits in one word. It is packed before the sort, so it
    // still names the row once the runs have changed places.
    Arrays.Runs.push_back({static_cast<std::uint16_t>(Runs[Run].Departure),
                           static_cast<std::uint16_t>(Runs[Run].Arrival),
                           static_cast<std::uint32_t>(Run) << TEdgeRun::DaysBits | Runs[Run].Days});
  }
  // Runs must rise by departure, then by travel time. The sort is stable so that runs equal in
  // both stay in row order, which the case EqualArrivalAndDepartureFirstRowWins relies on.
  std::stable_sort(Arrays.Runs.begin(), Arrays.Runs.end(), [](const TEdgeRun& A, const TEdgeRun& B) {
    return std::tuple(A.Departure, A.Travel()) < std::tuple(B.Departure, B.Travel());
  });
  // An edge is overtaking when a run arrives before one that departs no later: 600>700 followed by
  // 610>640 sets the flag because 640 is less than 700. An equal arrival does not set it.
  // Departure plus travel is compared because Arrival starts again at 0 at midnight.
  std::uint16_t Flags = 0;
  // Least keeps the value NoRuns when the edge has no run.
  int Latest = 0, Least = TModelEdge::NoRuns;
  for (const TEdgeRun& Run : Arrays.Runs) {
    if (Run.Departure + Run.Travel() < Latest) Flags |= EdgeOvertaking;
    Latest = std::max(Latest, Run.Departure + Run.Travel());
    Least = std::min(Least, Run.Travel());
  }
  // The edge takes all runs from index 0 and leads from stop 0 to stop 1 of its route.
  Arrays.Edges = {{TTownNumber{0}, TTownNumber{1}, TRouteNumber{0}, 0, static_cast<std::uint32_t>(Runs.size()), 0, 1, Flags,
                   static_cast<std::uint16_t>(Least)}};
  // Each hour holds the index of the first run that departs at or after it, or the run count when
  // none is left. With departures 480 and 600, hours 0 to 8 hold 0, hours 9 and 10 hold 1, and
  // later hours hold 2.
  for (std::size_t Hour = 0; Hour < HoursPerEdge; ++Hour)
    Arrays.EdgeHourRuns.push_back(static_cast<std::uint32_t>(
        std::partition_point(Arrays.Runs.begin(), Arrays.Runs.end(),
                             [&](const TEdgeRun& Run) { return Run.Departure < Hour * 60; }) -
        Arrays.Runs.begin()));
  Arrays.RouteNameBytes = {'R'};
  Arrays.RouteNameBegin = {0, 1};
  Arrays.RouteTownBegin = {0, 2};
  Arrays.RouteTowns = {TTownNumber{0}, TTownNumber{1}};
  // The one route owns every run: its range starts at 0 and ends at the run count.
  Arrays.RouteFirstRun = {TRunNumber{0}, static_cast<TRunNumber>(Runs.size())};
  Arrays.RouteReadable = {1};
  return Arrays;
}

// One bit for each weekday, Monday the lowest, so a run's days can be combined in one mask.
constexpr TDays Monday = 1, Tuesday = 2, Thursday = 8, Sunday = 64;

// Time is the minute of the day from which a run is wanted, and Day the letter of that day: m, t
// and u are Monday, Tuesday and Sunday, while a blank names no weekday.
struct TChoiceCase {
  const char* Name;
  std::vector<TTimedRun> Runs;
  int Time;
  char Day;
  // "v<run> dep>arr", "+N " before it for a run N days later, or "none".
  std::string Expected;
};

void PrintTo(const TChoiceCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class RunChoice : public testing::TestWithParam<TChoiceCase> {};

std::string Shown(const TTimetableModel& Model, const TRunChoice& Choice) {
  if (!Choice.Found) return "none";
  const std::string_view Vehicle = Model.VehicleText(Model.VehicleOfRun(TRunNumber{Choice.Run}));
  // The arrival is shown as a minute of the day, so a run past midnight reads "1430>10" without a
  // "+1", which counts only the days waited for the departure.
  return (Choice.DaysLater > 0 ? "+" + std::to_string(Choice.DaysLater) + " " : "") + std::string(Vehicle) + " " + std::to_string(Choice.Departure) + ">" +
         std::to_string(Choice.Arrival);
}

TEST_P(RunChoice, TakesTheRunThatArrivesFirst) {
  const TChoiceCase& Case = GetParam();
  const TTimetableModel Model(OneEdge(Case.Runs));
  EXPECT_EQ(Shown(Model, Model.NextDeparture(TEdgeNumber{0}, Case.Time, Case.Day)), Case.Expected);
}

// Arrival decides first, then departure, then row. From 590, 610>640 beats 600>700, but 700>705
// cannot beat 600>650 because it leaves after 650. When nothing is left today, the search moves on
// day by day: asked on Tuesday at 100 with runs on Sunday and Thursday, it answers Thursday, "+2".
// A run on Tuesdays at 300 asked for on Tuesday at 900 is found a full week later, "+7", so the
// search must come round to the weekday it began with.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunChoice,
    testing::Values(
        TChoiceCase{"NextLeaving", {{480, 500}, {600, 620}, {720, 740}}, 540, ' ', "v1 600>620"},
        TChoiceCase{"LeavingNowNoWait", {{480, 500}, {600, 620}}, 600, ' ', "v1 600>620"},
        TChoiceCase{"PastTheLastTakesTheFirstNextDay", {{480, 500}, {600, 620}}, 780, ' ', "+1 v0 480>500"},
        TChoiceCase{"OvertakenRunLoses", {{600, 700}, {610, 640}}, 590, ' ', "v1 610>640"},
        TChoiceCase{"SameMinuteQuickerWins", {{600, 700}, {600, 630}}, 590, ' ', "v1 600>630"},
        TChoiceCase{"EqualArrivalEarlierDepartureWins", {{610, 640}, {600, 640}}, 590, ' ', "v1 600>640"},
        TChoiceCase{"EqualArrivalAndDepartureFirstRowWins", {{600, 640}, {600, 640}}, 590, ' ', "v0 600>640"},
        TChoiceCase{"OvertakingLaterThanTheArrivalIsNotScanned", {{600, 650}, {700, 705}}, 590, ' ',
                    "v0 600>650"},
        TChoiceCase{"PastMidnightArrival", {{1430, 10}}, 1400, ' ', "v0 1430>10"},
        TChoiceCase{"DayFilter", {{600, 620, Tuesday}, {700, 720, Monday}}, 500, 'm', "v1 700>720"},
        TChoiceCase{"NextDayMustRunTomorrow", {{300, 320, Monday}, {400, 420, Tuesday}}, 900, 'm',
                    "+1 v1 400>420"},
        TChoiceCase{"SundayToMonday", {{300, 320, Monday}}, 900, 'u', "+1 v0 300>320"},
        TChoiceCase{"NextDayArrivingFirst", {{300, 400}, {310, 330}}, 900, ' ', "+1 v1 310>330"},
        TChoiceCase{"DaysLaterTheFirstDayWithARun", {{300, 320, Sunday}, {400, 420, Thursday}}, 100, 't',
                    "+2 v1 400>420"},
        TChoiceCase{"AWeekLaterBeforeTheTimeAsked", {{300, 320, Tuesday}}, 900, 't', "+7 v0 300>320"},
        TChoiceCase{"NoRunOnAnyDay", {{300, 320, 0}}, 100, 'm', "none"},
        TChoiceCase{"NoRunsAtAll", {}, 100, ' ', "none"}),
    [](const testing::TestParamInfo<TChoiceCase>& Info) { return std::string(Info.param.Name); });

// A number of one kind is never taken for another, nor made from a plain
// value unasked.
static_assert(std::is_constructible_v<TTownNumber, std::uint32_t> && !std::is_convertible_v<std::uint32_t, TTownNumber>);
static_assert(!std::is_constructible_v<TRouteNumber, TTownNumber> && !std::is_convertible_v<TTownNumber, TRouteNumber>);
// Neither kind can be built from the other even by an explicit cast, so swapping two arguments of
// different kinds does not compile.
static_assert(!std::is_constructible_v<TRunNumber, TVehicleNumber> && !std::is_constructible_v<TEdgeNumber, TRunNumber>);
// Inside a template, a comparison that does not compile makes the concept false; written straight
// into a static_assert it would stop the build. Either operator alone is enough to make two kinds
// comparable.
template <class TOne, class TOther>
concept Comparable = requires(TOne One, TOther Other) { One == Other; } || requires(TOne One, TOther Other) { One < Other; };
// The second half shows that the concept can be true, without which the first half would prove
// nothing.
static_assert(!Comparable<TTownNumber, TRouteNumber> && Comparable<TTownNumber, TTownNumber>);
template <class TNumber>
concept Indexes = requires(TNumber Number, std::vector<int> Array) { Array[Number]; };
static_assert(Indexes<TTownNumber>);
// A change in the size of an edge, or a member that cannot be copied byte by byte, stops the build
// here.
static_assert(sizeof(TModelEdge) == 28 && std::is_trivially_copyable_v<TModelEdge>);

TEST(TimetableModel, FindsTownsByExactName) {
  // An edge without runs is still a valid model, so this also shows that the constructor accepts
  // empty run arrays.
  const TTimetableModel Model(OneEdge({}));
  EXPECT_EQ(Model.FindTown("B"), std::optional<TTownNumber>(TTownNumber{1}));
  EXPECT_EQ(Model.FindTown("b"), std::nullopt);
  EXPECT_EQ(Model.FindTown(""), std::nullopt);
  EXPECT_EQ(Model.TownName(TTownNumber{0}), "A");
  // Town 2 and edge 1 are each one past the last, the nearest numbers that must be refused. In the
  // same way 1440 is the first minute outside a day, which ends at 1439.
  EXPECT_THROW(Model.TownName(TTownNumber{2}), quillet::EInvalidIndex);
  EXPECT_THROW(Model.NextDeparture(TEdgeNumber{1}, 0, ' '), quillet::EInvalidIndex);
  EXPECT_THROW(Model.NextDeparture(TEdgeNumber{0}, 1440, ' '), quillet::EConvertError);
  EXPECT_THROW(Model.NextDeparture(TEdgeNumber{0}, 0, 'x'), quillet::EConvertError);
}

// Damage is a plain function pointer, so the lambdas given for it can capture nothing and work
// only on the arrays passed in.
struct TDamageCase {
  const char* Name;
  void (*Damage)(TModelArrays&);
};

void PrintTo(const TDamageCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class DamagedModel : public testing::TestWithParam<TDamageCase> {};

TEST_P(DamagedModel, IsRefused) {
  // Two runs, 600>620 and 700>720, give the cases a second run to swap, cut off or hand to another
  // route. Each case starts from freshly built arrays.
  TModelArrays Arrays = OneEdge({{600, 620}, {700, 720}});
  GetParam().Damage(Arrays);
  EXPECT_THROW(TTimetableModel{std::move(Arrays)}, EModelDamaged);
}

// The damaged values lie close to the valid ones. A least travel of 21 is one above the 20 minutes
// both runs take. Hour 10 starts at 600, when the first run leaves, so its entry must be 0; a 1
// there would pass over that run.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedModel,
    testing::Values(
        TDamageCase{"TownNamePastItsBytes", [](TModelArrays& A) { A.TownNameBegin[2] = 9; }},
        TDamageCase{"TownsByNameOutOfOrder", [](TModelArrays& A) { A.TownsByName = {TTownNumber{1}, TTownNumber{0}}; }},
        TDamageCase{"EdgeToMissingTown", [](TModelArrays& A) { A.Edges[0].ToTown = TTownNumber{5}; }},
        TDamageCase{"EdgeListedUnderAnotherTown", [](TModelArrays& A) { A.Edges[0].FromTown = TTownNumber{1}; }},
        TDamageCase{"EdgeRunsPastTheRuns", [](TModelArrays& A) { A.Edges[0].RunCount = 3; }},
        TDamageCase{"EdgeStopsBackwards", [](TModelArrays& A) { std::swap(A.Edges[0].FromStop, A.Edges[0].ToStop); }},
        TDamageCase{"RunsOutOfOrder", [](TModelArrays& A) { std::swap(A.Runs[0], A.Runs[1]); }},
        TDamageCase{"TimeBeyondADay", [](TModelArrays& A) { A.Runs[1].Arrival = 1440; }},
        TDamageCase{"LeastTravelAboveARun", [](TModelArrays& A) { A.Edges[0].LeastTravel = 21; }},
        TDamageCase{"HourPastTheRuns", [](TModelArrays& A) { A.EdgeHourRuns[3] = 3; }},
        TDamageCase{"HourAfterItsFirstRun", [](TModelArrays& A) { A.EdgeHourRuns[10] = 1; }},
        TDamageCase{"HoursMissing", [](TModelArrays& A) { A.EdgeHourRuns.pop_back(); }},
        TDamageCase{"RunOfNoVehicle", [](TModelArrays& A) { A.RunVehicle[0] = TVehicleNumber{7}; }},
        TDamageCase{"RunNumberMissing", [](TModelArrays& A) { A.Runs[0].RunAndDays = 9u << TEdgeRun::DaysBits; }},
        TDamageCase{"RouteTownMissing", [](TModelArrays& A) { A.RouteTowns[1] = TTownNumber{2}; }},
        TDamageCase{"RouteRunsShort", [](TModelArrays& A) { A.RouteFirstRun[1] = TRunNumber{1}; }},
        TDamageCase{"EdgeRunOfAnotherRoute",
                    [](TModelArrays& A) {
                      // A second route is added with a name, an empty list of towns and a readable
                      // flag, so that its own arrays agree. What fails is ownership: run 1 now
                      // belongs to the new route while the edge of route 0 still lists it.
                      A.RouteNameBytes.push_back('s');
                      A.RouteNameBegin.push_back(static_cast<std::uint32_t>(A.RouteNameBytes.size()));
                      A.RouteTownBegin.push_back(A.RouteTownBegin.back());
                      A.RouteFirstRun = {TRunNumber{0}, TRunNumber{1}, TRunNumber{2}};
                      A.RouteReadable.push_back(1);
                    }},
        TDamageCase{"NoVehicleBegin", [](TModelArrays& A) { A.VehicleBegin.clear(); A.RunVehicle.clear(); }},
        TDamageCase{"ReadableFlagMissing", [](TModelArrays& A) { A.RouteReadable.clear(); }}),
    [](const testing::TestParamInfo<TDamageCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace varnak::test
