/*
 * Checks the clock arithmetic of the route search from the bottom up: typed times become "hh.mm"
 * text, weekdays are single letters, and town nodes and route edges are driven by hand without
 * running a search. The last test plays the search's part: it asks an edge for its cost, then sets
 * the end town's PredEdge and calls Improved, in that order, because the edge takes its vehicle
 * and departure at that second step. A scripted lookup answers there in place of a timetable.
 */
#include "planner/graph/uSearchRoutine.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/Exception.h"

namespace varnak {
namespace {

TEST(NormalizeTime, BringsEnteredTimesToClockForm) {
  // Twelve o'clock is the edge case: 12.15PM stays 12.15 and 12.15AM becomes 00.15, while 9.30PM
  // gains twelve hours. Blanks are dropped even between digits, and seconds are cut off.
  const struct {
    std::string Entered, Normal;
  } Cases[] = {
      {"9.30", "09.30"},    {"09.30", "09.30"},   {"09.30PM", "21.30"}, {"9.30PM", "21.30"},
      {"12.15PM", "12.15"}, {"12.15AM", "00.15"}, {"23.59", "23.59"},   {"8:05", "08.05"},
      {"08:30:00", "08.30"}, {" 8.30", "08.30"},  {"8.30 pm", "20.30"}, {"0 8. 30", "08.30"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(NormalizeTime(Case.Entered), Case.Normal) << Case.Entered;
}

// One rule for every place where a time is typed: a text that could be read
// two ways, or that is no time, is refused.
TEST(ValidTime, ChecksTheRanges) {
  const struct {
    std::string Time;
    bool Valid;
  } Cases[] = {{"24.00", false}, {"12.60", false},   {"00.00", true},    {"23.59", true},
               {"9.30", true},   {"11.30PM", true},  {"8.3", false},     {"8.5", false},
               {" 8.3 ", false}, {"8 .3 ", false},   {"008.30", false},  {"13.00PM", false},
               {"0.30AM", false}, {"08.30.60", false}, {"08.30.5", false}, {"08.300", false}};
  for (const auto& Case : Cases) EXPECT_EQ(ValidTime(Case.Time), Case.Valid) << Case.Time;
}

// Text with a part that is no number, or with no separator at all ("9", "0830"), raises instead of
// giving false, so a caller of ValidTime has to handle both outcomes.
TEST(ValidTime, NonNumericPartsRaiseTheConversionError) {
  for (const std::string Time : {"  .  ", "ab.cd", "", "12.3x", "9", "0830", "+8.30", "08.30x"}) {
    EXPECT_THROW(ValidTime(Time), quillet::EConvertError) << Time;
  }
}

// "8.3" and "24.00" only make ValidTime return false; NormalizeTime has no such result and raises
// for them too.
TEST(NormalizeTime, RefusesWhatIsNoTime) {
  for (const std::string Time : {"8.3", "24.00", "  .  ", "9"}) {
    EXPECT_THROW(NormalizeTime(Time), quillet::EConvertError) << Time;
  }
}

// Thursday is 'h' because 't' is Tuesday, and Sunday is 'u' because 's' is Saturday. A letter
// passes through unchanged, and an empty name gives the blank that stands for no particular
// weekday.
TEST(WeekdayLetter, GivesTheDesignLetters) {
  const struct {
    std::string Name;
    char Letter;
  } Cases[] = {{"Monday", 'm'},   {"Tuesday", 't'}, {"Wednesday", 'w'}, {"Thursday", 'h'}, {"Friday", 'f'},
               {"Saturday", 's'}, {"Sunday", 'u'},  {"SUNDAY", 'u'},    {"", ' '},         {"h", 'h'}};
  for (const auto& Case : Cases) EXPECT_EQ(WeekdayLetter(Case.Name), Case.Letter) << Case.Name;
}

TEST(NextWeekday, WrapsFromSundayAndKeepsBlank) {
  EXPECT_EQ(NextWeekday('m'), 't');
  EXPECT_EQ(NextWeekday('h'), 'f');
  EXPECT_EQ(NextWeekday('u'), 'm');
  EXPECT_EQ(NextWeekday(' '), ' ');
  EXPECT_THROW(NextWeekday('x'), quillet::EConvertError);
}

TEST(MinutesBetween, CountsForwardWithinADay) {
  // The end lies before the start, so it counts as the next day's: 620 - 650 + 1440 = 1410. Equal
  // times give 0, not a full day.
  EXPECT_EQ(MinutesBetween("10.50", "10.20"), 1410);
  EXPECT_EQ(MinutesBetween("22.00", "01.15"), 195);
  EXPECT_EQ(MinutesBetween("08.00", "08.00"), 0);
  EXPECT_THROW(MinutesBetween("xx.00", "08.00"), quillet::EConvertError);
}

// The day moves once per midnight passed: 10.00 plus 1590 minutes is 2190, which is one day and
// 750 minutes, so Sunday 10.00 becomes Monday 12.30. A blank day stays blank.
TEST(TownNode, AddMinutesAdvancesTimeAndDay) {
  const struct {
    std::string Time;
    char Day;
    int Minutes;
    std::string NewTime;
    char NewDay;
  } Cases[] = {
      {"23.00", 'm', 90, "00.30", 't'},   {"22.00", 'm', 90, "23.30", 'm'},
      {"23.00", ' ', 90, "00.30", ' '},   {"07.05", 'h', 0, "07.05", 'h'},
      {"10.00", 'u', 1590, "12.30", 'm'}, {"10.00", 's', 3 * 1440, "10.00", 't'},
  };
  for (const auto& Case : Cases) {
    TTownNode Town(new TStringObj("A"));
    Town.Time = Case.Time;
    Town.Day = Case.Day;
    Town.AddMinutes(Real(static_cast<long double>(Case.Minutes)));
    EXPECT_EQ(Town.Time, Case.NewTime) << Case.Time << " + " << Case.Minutes;
    EXPECT_EQ(Town.Day, Case.NewDay) << Case.Time << " + " << Case.Minutes;
  }
}

// A time assigned since the town last wrote one, even in place or of
// another form, is read afresh.
TEST(TownNode, ReadsTheTimeAssignedSinceItLastWroteOne) {
  TTownNode Town(new TStringObj("A"));
  Town.Time = "08.00";
  Town.AddMinutes(Real(30.0L));
  ASSERT_EQ(Town.TimeMinutes(), 510);
  const struct {
    std::string Time;
    int Minutes;
  } Cases[] = {{"09.45", 585}, {"00.00", 0}, {"08:15", 495}, {"08.30 ", 510}};
  for (const auto& Case : Cases) {
    Town.Time = Case.Time;
    EXPECT_EQ(Town.TimeMinutes(), Case.Minutes) << Case.Time;
  }
  Town.Time = "08.30";
  // The length of the text does not change here, so noticing the new time takes a look at the
  // characters themselves.
  Town.Time[1] = '9';  // written in place
  EXPECT_EQ(Town.TimeMinutes(), 570);
  Town.Time = "xx.30";
  EXPECT_THROW(Town.TimeMinutes(), quillet::EConvertError);
}

TEST(TownNode, ImprovedCarriesThePredecessorsClock) {
  TTownNode From(new TStringObj("A")), To(new TStringObj("B"));
  From.Time = "23.50";
  From.Day = 'u';
  To.Improved(&From, Real(20.0L));
  EXPECT_EQ(To.Time, "00.10");
  EXPECT_EQ(To.Day, 'm');
  TGraphNode Plain;
  EXPECT_THROW(To.Improved(&Plain, Real(1.0L)), quillet::EInvalidCast);
  // A predecessor whose clock cannot be advanced changes nothing.
  for (const auto& [Time, Day, Minutes] :
       {std::tuple{"23.50", 'u', -1.0L}, std::tuple{"xx.10", 'u', 5.0L}, std::tuple{"23.50", 'q', 20.0L}}) {
    // The letter 'q' matters because 23.50 plus 20 minutes passes midnight and needs a next day.
    // To must keep the 00.10 and 'm' of the successful call above, so nothing may be written
    // before every step has succeeded.
    From.Time = Time;
    From.Day = Day;
    EXPECT_THROW(To.Improved(&From, Real(Minutes)), quillet::EConvertError) << Time << " " << Day;
    EXPECT_EQ(To.Time, "00.10");
    EXPECT_EQ(To.Day, 'm');
  }
}

// Answers every question with one scripted run and records the question.
class TOneRun : public TTimetableLookup {
public:
  TRunChoice NextDeparture(const TRouteEdge& Edge, int Time, char Day) override {
    Asked = Edge.Route + " " + std::to_string(Time) + " " + Day;
    return Run;
  }
  std::string_view RunVehicle(std::uint32_t Number) const override {
    // Only the number scripted in Run is known, so an edge that asks for another run fails the
    // test.
    if (Number != 7) throw quillet::EConvertError("not a run of this timetable");
    return Vehicle;
  }
  TRunChoice Run;
  std::string Vehicle = "bus 1";
  std::string Asked;
};

TEST(RouteEdge, UpdateCostAsksTheTimetableAndCostsTheMinutesToArrival) {
  TTownNode A(new TStringObj("A")), B(new TStringObj("B"));
  A.Time = "09.00";
  A.Day = 'h';
  TOneRun Timetable;
  Timetable.Run = {true, false, 600, 640, 7};
  TRouteEdge Edge(&A, &B, "North", &Timetable);
  EXPECT_EQ(Edge.Cost, Real(1.0L));
  Edge.UpdateCost(&A);
  EXPECT_EQ(Timetable.Asked, "North 540 h");
  // The cost covers the wait as well as the ride: arrival 640 less the clock's 540 is 100 minutes,
  // 60 of them waiting for the departure at 600.
  EXPECT_EQ(Edge.Cost, Real(100.0L));
  EXPECT_EQ(Edge.Vehicle, "");  // taken when the edge improves its end town
  B.PredEdge = &Edge;
  B.Improved(&A, Edge.Cost);
  EXPECT_EQ(Edge.Vehicle, "bus 1");
  EXPECT_EQ(Edge.Departure, "10.00");
  EXPECT_EQ(B.Time, "10.40");
  Timetable.Run = {};
  Edge.UpdateCost(&A);
  // Without a run the edge costs as much as an unreached node, and taking the run then clears the
  // vehicle and departure left from before.
  EXPECT_EQ(Edge.Cost, UnreachedDistance);
  Edge.TakeChosenRun();
  EXPECT_EQ(Edge.Vehicle, "");
  EXPECT_EQ(Edge.Departure, "");
  TRouteEdge Leg(&A, &B, "bus 1");
  EXPECT_THROW(Leg.UpdateCost(&A), quillet::EConvertError);
}

}  // namespace
}  // namespace varnak
