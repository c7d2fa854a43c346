// The next-departure rule, checked on small timetables against both lookups:
// the statement per edge and the timetable model.
#include "planner/data/Timetable.h"


#include "planner/data/DataErrors.h"
#include "tests/planner/data/RouteTowns.h"
#include "tests/planner/data/SqlTimetable.h"
#include "planner/data/ModelBuilder.h"
#include "tests/planner/data/DataModFixture.h"

namespace varnak::test {
namespace {

TEST(StoredTime, ParsesBothFormsAndRefusesTheRest) {
  const struct {
    QString Text;
    int Minutes;  // -1: refused
  } Cases[] = {{"08:30:00", 510}, {"08:30", 510}, {"23:59:59", 1439}, {"00:00", 0},
               {"24:00", -1},     {"8:30", -1},   {"08.30", -1},      {"08:60", -1},
               {"08:30:60", -1},  {"", -1},       {"08:30:0", -1},    {"０8:30", -1}};
  for (const auto& Case : Cases) {
    int Minutes = -1;
    const bool Parsed = ParseStoredTime(Case.Text.toStdString(), Minutes);
    EXPECT_EQ(Parsed ? Minutes : -1, Case.Minutes) << Case.Text.toStdString();
  }
  EXPECT_EQ(StoredTimeText(7 * 60 + 5), "07:05:00");
  EXPECT_EQ(TimeText(QVariant("07:05:59")), "07.05");
  EXPECT_EQ(TimeText(QVariant(QMetaType::fromType<QString>())), "");
  EXPECT_THROW(TimeText(QVariant("7:05")), EDatabaseError);
}

TEST(Days, LettersInAnyCaseAndShiftedPastMidnight) {
  EXPECT_EQ(DaysOf({}), EveryDay);
  EXPECT_EQ(DaysOf(""), EveryDay);
  EXPECT_EQ(DaysOf("mU"), 0b1000001);
  EXPECT_EQ(DaysOf("x"), 0);
  EXPECT_EQ(ShiftDays(DaysOf("u"), 1), DaysOf("m"));
  EXPECT_EQ(ShiftDays(DaysOf("f"), 1), DaysOf("s"));
  EXPECT_TRUE(RunsOn(DaysOf("mtwhf"), 'h'));
  EXPECT_FALSE(RunsOn(DaysOf("su"), 'h'));
  // A run without any day (DAYS without a weekday letter) counts only on no
  // particular weekday.
  EXPECT_TRUE(RunsOn(0, ' '));
  EXPECT_FALSE(RunsOn(0, 'h'));
  EXPECT_TRUE(RunsOn(DaysOf("su"), ' '));
}

// One route R over towns A, B, C whose runs a test lists; both lookups are
// asked the same questions.
class NextDeparture : public DataModFixture {
protected:
  void SetUp() override {
    DataModFixture::SetUp();
    Module->CreateDatabase();
    Module->CreateTable("R", {"A", "B", "C"});
  }
  void Run(const QString& Vehicle, const QVariant& A, const QVariant& B, const QVariant& C,
           const QVariant& Days) {
    QSqlQuery Insert(Module->Database());
    Insert.prepare("INSERT INTO R (VEHICLE, A, B, C, DAYS) VALUES (?, ?, ?, ?, ?)");
    for (const QVariant& Value : {QVariant(Vehicle), A, B, C, Days}) Insert.addBindValue(Value);
    ASSERT_TRUE(Insert.exec());
  }
  // "vehicle departure arrival" or "vehicle departure arrival +1" for the
  // next day's run, or "none", from both lookups, which must agree, for
  // the edge of R from its town at Stop to the one at ToStop (the next by
  // default).
  std::string Ask(int Stop, const std::string& Time, char Day, int ToStop = -1) {
    if (ToStop < 0) ToStop = Stop + 1;
    const TModelPointer Model = BuildTimetableModel(Module->Database());
    const std::vector<TRouteTowns> Routes{{"R", {"A", "B", "C"}}};
    std::vector<TEdgeStops> Edges;
    int Slot = -1;
    for (TEdgeNumber Edge{0}; Edge < Model->EdgeCount(); ++Edge) {
      const TModelEdge& Found = Model->Edge(Edge);
      Edges.push_back({0, Found.FromStop, Found.ToStop});
      if (Found.FromStop == Stop && Found.ToStop == ToStop) Slot = static_cast<int>(Edge);
    }
    if (Slot < 0) return "no edge";
    TSqlTimetable Sql(Module->Database(), Routes, Edges);
    const TRunChoice FromSql = Sql.NextDeparture(Slot, ClockMinutes(Time), Day);
    const TRunChoice FromModel = Model->NextDeparture(static_cast<TEdgeNumber>(Slot), ClockMinutes(Time), Day);
    const std::string Expected = Describe(FromSql, FromSql.Found ? Sql.RunVehicle(FromSql.Run) : "");
    const std::string Answer =
        Describe(FromModel, FromModel.Found ? Model->VehicleText(Model->VehicleOfRun(TRunNumber{FromModel.Run})) : "");
    EXPECT_EQ(Answer, Expected) << Time << " " << Day;
    return Answer;
  }
  static std::string Describe(const TRunChoice& Choice, std::string_view Vehicle) {
    if (!Choice.Found) return "none";
    return std::string(Vehicle) + " " + ClockTime(Choice.Departure) + " " + ClockTime(Choice.Arrival) +
           (Choice.DaysLater > 0 ? " +" + std::to_string(Choice.DaysLater) : "");
  }
};

const QVariant Null = QVariant(QMetaType::fromType<QString>());

TEST_F(NextDeparture, TakesRunsInOrderOfDepartureWhateverTheirRows) {
  Run("r12", "12:00:00", "12:30:00", "13:00:00", Null);
  Run("r08", "08:00:00", "08:30:00", "09:00:00", "");
  Run("r10", "10:00", "10:40", "11:00", Null);
  const struct {
    std::string Time, Expected;
  } Cases[] = {
      {"09.00", "r10 10.00 10.40"}, {"10.00", "r10 10.00 10.40"},  // leaving exactly now: no waiting
      {"10.01", "r12 12.00 12.30"}, {"13.00", "r08 08.00 08.30 +1"}, {"00.00", "r08 08.00 08.30"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Ask(0, Case.Time, ' '), Case.Expected) << Case.Time;
}

TEST_F(NextDeparture, RunsOfTheSameMinuteKeepTheirRowOrder) {
  Run("second row later", "07:00:30", "07:20:00", Null, Null);
  Run("first", "07:00:00", "07:10:00", Null, Null);
  Run("second", "07:00:00", "07:30:00", Null, Null);
  // 07:00:30 and 07:00:00 are the same minute: the run that arrives first
  // wins; of two that arrive together, the earlier row.
  EXPECT_EQ(Ask(0, "06.00", ' '), "first 07.00 07.10");
  Run("first again", "07:00:00", "07:10:00", Null, Null);
  EXPECT_EQ(Ask(0, "06.00", ' '), "first 07.00 07.10");
}

TEST_F(NextDeparture, ARunThatOvertakesAnEarlierOneIsTaken) {
  Run("slow", "07:00", "08:00", Null, Null);
  Run("fast", "07:10", "07:30", Null, Null);
  Run("later", "07:20", "07:40", Null, Null);
  EXPECT_EQ(Ask(0, "06.50", ' '), "fast 07.10 07.30");
  EXPECT_EQ(Ask(0, "07.15", ' '), "later 07.20 07.40");
  // Past the last run, the next day's that arrives first.
  EXPECT_EQ(Ask(0, "07.30", ' '), "fast 07.10 07.30 +1");
}

TEST_F(NextDeparture, FiltersByWeekdayWithoutRegardToCase) {
  Run("weekdays", "08:00", "08:30", "09:00", "MTWHF");
  Run("weekend", "09:00", "09:30", "10:00", "su");
  Run("daily", "10:00", "10:30", "11:00", Null);
  EXPECT_EQ(Ask(0, "07.00", 'h'), "weekdays 08.00 08.30");
  EXPECT_EQ(Ask(0, "08.30", 'h'), "daily 10.00 10.30");
  EXPECT_EQ(Ask(0, "08.30", 's'), "weekend 09.00 09.30");
  EXPECT_EQ(Ask(0, "07.00", ' '), "weekdays 08.00 08.30");
}

TEST_F(NextDeparture, ARunThatSkipsATownServesTheExpressEdgeOverIt) {
  Run("skips B", "08:00", Null, "09:00", Null);
  Run("empty B", "08:10", "", "09:10", Null);
  Run("stops", "12:00", "12:30", "13:00", Null);
  EXPECT_EQ(Ask(0, "07.00", ' '), "stops 12.00 12.30");
  EXPECT_EQ(Ask(1, "07.00", ' '), "stops 12.30 13.00");
  EXPECT_EQ(Ask(0, "07.00", ' ', 2), "skips B 08.00 09.00");
  EXPECT_EQ(Ask(0, "08.05", ' ', 2), "empty B 08.10 09.10");
  EXPECT_EQ(Ask(0, "08.15", ' ', 2), "skips B 08.00 09.00 +1");
}

TEST_F(NextDeparture, WhereNoRunSkipsATownThereIsNoExpressEdge) {
  Run("stops", "12:00", "12:30", "13:00", Null);
  Run("ends at B", "13:00", "13:30", Null, Null);
  EXPECT_EQ(Ask(0, "07.00", ' ', 2), "no edge");
}

TEST_F(NextDeparture, NightRunsKeepTheirStartDayAfterMidnight) {
  // Leaves A on Friday night, reaches B and C on Saturday.
  Run("night", "23:30", "00:10", "00:40", "f");
  Run("saturday", "00:05", "00:20", "00:50", "s");
  EXPECT_EQ(Ask(0, "23.00", 'f'), "night 23.30 00.10");
  EXPECT_EQ(Ask(1, "00.00", 's'), "night 00.10 00.40");
  // On Friday just after midnight (Thursday's night) it does not run.
  EXPECT_EQ(Ask(1, "00.00", 'f'), "night 00.10 00.40 +1");
  EXPECT_EQ(Ask(0, "23.45", 'f'), "saturday 00.05 00.20 +1");
}

TEST_F(NextDeparture, WaitsForTheFirstLaterWeekdayWithRuns) {
  Run("monday", "06:00", "06:30", Null, "m");
  Run("tuesday", "07:00", "07:30", Null, "t");
  EXPECT_EQ(Ask(0, "20.00", 'm'), "tuesday 07.00 07.30 +1");
  EXPECT_EQ(Ask(0, "20.00", 'u'), "monday 06.00 06.30 +1");
  EXPECT_EQ(Ask(0, "20.00", 'w'), "monday 06.00 06.30 +5");
  EXPECT_EQ(Ask(0, "20.00", ' '), "monday 06.00 06.30 +1");
}

TEST_F(NextDeparture, AnEmptyTimetableHasNoRun) { EXPECT_EQ(Ask(0, "08.00", ' '), "none"); }

TEST(ReadRun, AMalformedTimeNamesTheRouteTheTownAndTheValue) {
  const std::vector<std::string_view> Row = {"bad", "", "8:00", "08:30"};
  try {
    ReadRun(Row, "R", {"A", "B"});
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Route R, town A: '8:00'"), std::string::npos) << Error.what();
  }
}

// A route that cannot be read has no runs in either lookup: a malformed
// time in any row, a dropped table.
TEST_F(NextDeparture, AnUnreadableRouteHasNoRuns) {
  Run("good", "08:00", "08:30", Null, Null);
  EXPECT_EQ(Ask(0, "07.00", ' '), "good 08.00 08.30");
  Run("bad", "09:00", "09:30", "9:45", Null);
  EXPECT_EQ(Ask(0, "07.00", ' '), "none");
  Exec("DELETE FROM R WHERE VEHICLE = 'bad'");
  EXPECT_EQ(Ask(0, "07.00", ' '), "good 08.00 08.30");
  Exec("DROP TABLE R");
  EXPECT_EQ(Ask(0, "07.00", ' '), "none");
}

}  // namespace
}  // namespace varnak::test
