/*
 * Checks the conversions between minutes and clock text, the marks for days after the one asked,
 * and the arithmetic on weekday letters. Good values are compared with the expected text or
 * number, and values out of range must throw EConvertError.
 */
#include "planner/query/Clock.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace varnak {
namespace {

TEST(ClockTime, RoundTripsEveryMinute) {
  // The ASSERT ends the test at the first wrong minute instead of reporting up to 1440 of them.
  for (int Minutes = 0; Minutes < MinutesPerDay; ++Minutes)
    ASSERT_EQ(ClockMinutes(ClockTime(Minutes)), Minutes);
  EXPECT_EQ(ClockTime(7 * 60 + 5), "07.05");
  EXPECT_THROW(ClockTime(MinutesPerDay), quillet::EConvertError);
}

TEST(ClockTime, AssignedInPlaceReplacesTheWholeTextOrNothing) {
  std::string Text = "a longer text than a time";
  AssignClockTime(23 * 60 + 59, Text);
  EXPECT_EQ(Text, "23.59");
  EXPECT_THROW(AssignClockTime(-1, Text), quillet::EConvertError);
  EXPECT_EQ(Text, "23.59");
  AssignClockTime(61, Text);  // over a clock time
  EXPECT_EQ(Text, "01.01");
  // Text shorter than the five characters of a clock time has to grow.
  std::string Short = "9";
  AssignClockTime(0, Short);
  EXPECT_EQ(Short, "00.00");
}

TEST(DayMark, MarksTheDaysAfterTheDayAsked) {
  const struct {
    int Minutes;
    std::string Mark, Time;
  } Cases[] = {
      {0, "", "00.00"},           {1439, "", "23.59"},       {1440, "+1", "00.00+1"},
      {1450, "+1", "00.10+1"},    {2879, "+1", "23.59+1"},   {2880, "+2", "00.00+2"},
      {10 * 1440 + 61, "+10", "01.01+10"},
  };
  // The last case is ten whole days and 61 minutes: the 61 gives 01.01 and the ten days give +10.
  for (const auto& Case : Cases) {
    EXPECT_EQ(DayMark(Case.Minutes), Case.Mark) << Case.Minutes;
    EXPECT_EQ(JourneyClockTime(Case.Minutes), Case.Time) << Case.Minutes;
  }
  EXPECT_THROW(JourneyClockTime(-1), quillet::EConvertError);
}

TEST(Weekdays, LettersNamesAndIndexesAgree) {
  for (std::size_t Index = 0; Index < WeekdayNames.size(); ++Index) {
    EXPECT_EQ(WeekdayIndex(WeekdayLetters[Index]), static_cast<int>(Index));
    EXPECT_EQ(WeekdayAfter(WeekdayLetters[Index], 7), WeekdayLetters[Index]);
    EXPECT_EQ(WeekdayAfter(WeekdayLetters[Index], 1), WeekdayLetters[(Index + 1) % 7]);
  }
  EXPECT_EQ(WeekdayLetters, "mtwhfsu");
  EXPECT_EQ(WeekdayNames.front(), "Monday");
  EXPECT_EQ(WeekdayNames.back(), "Sunday");
  EXPECT_EQ(WeekdayIndex(AnyDay), -1);
  EXPECT_EQ(WeekdayAfter(AnyDay, 3), AnyDay);
  // Sunday has index 6, and (6 + 15) % 7 is 0, which is Monday.
  EXPECT_EQ(WeekdayAfter('u', 15), 'm');
  // A capital is refused here, although ReadQuestion takes a typed H.
  for (const char Other : {'x', 'M', '\0', '_'}) EXPECT_THROW(WeekdayIndex(Other), quillet::EConvertError);
}

}  // namespace
}  // namespace varnak
