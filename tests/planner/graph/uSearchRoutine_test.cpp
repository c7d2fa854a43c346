#include "planner/graph/uSearchRoutine.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace varnak {
namespace {

TEST(NormalizeTime, BringsEnteredTimesToClockForm) {
  const struct {
    std::string Entered, Normal;
  } Cases[] = {
      {"9.30", "09.30"},   {"09.30", "09.30"},     {"09.30PM", "21.30"}, {"9.30PM", "21.30"},
      {"12.15PM", "12.15"}, {"12.15AM", "12.15"}, {"23.59", "23.59"},   {"  .  ", "  .  "},
      {"9", "09."},         {"", "0."},
  };
  for (const auto& Case : Cases) EXPECT_EQ(NormalizeTime(Case.Entered), Case.Normal) << Case.Entered;
}

TEST(ValidTime, ChecksTheRanges) {
  const struct {
    std::string Time;
    bool Valid;
  } Cases[] = {{"24.00", false}, {"12.60", false}, {"00.00", true}, {"23.59", true}, {"9.30", true}, {"11.30PM", true}};
  for (const auto& Case : Cases) EXPECT_EQ(ValidTime(Case.Time), Case.Valid) << Case.Time;
}

TEST(ValidTime, NonNumericPartsRaiseTheConversionError) {
  for (const std::string Time : {"  .  ", "ab.cd", "", "12.3x", "9"}) {
    EXPECT_THROW(ValidTime(Time), quillet::EConvertError) << Time;
  }
}

TEST(WeekdayLetter, GivesTheDesignLetters) {
  const struct {
    std::string Name;
    char Letter;
  } Cases[] = {{"Monday", 'm'},  {"Tuesday", 't'},  {"Wednesday", 'w'}, {"Thursday", 'h'}, {"Friday", 'f'},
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
  EXPECT_EQ(MinutesBetween("10.50", "10.20"), 1410);
  EXPECT_EQ(MinutesBetween("22.00", "01.15"), 195);
  EXPECT_EQ(MinutesBetween("08.00", "08.00"), 0);
  EXPECT_THROW(MinutesBetween("xx.00", "08.00"), quillet::EConvertError);
}

TEST(ClockTime, RoundTripsEveryMinute) {
  for (int Minutes = 0; Minutes < MinutesPerDay; ++Minutes) ASSERT_EQ(ClockMinutes(ClockTime(Minutes)), Minutes);
  EXPECT_EQ(ClockTime(7 * 60 + 5), "07.05");
  EXPECT_THROW(ClockTime(MinutesPerDay), quillet::EConvertError);
}

}  // namespace
}  // namespace varnak
