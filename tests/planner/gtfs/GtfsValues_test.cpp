/*
 * Checks how GTFS text becomes values and how seconds become stored time text. Times run as one
 * parameterized test over a table: the return value is compared first, and the parsed seconds only
 * when the text is to be accepted. Dates and the stored form have plain tests of their own.
 */
#include "planner/gtfs/GtfsValues.h"

#include <gtest/gtest.h>

namespace varnak::test {
namespace {

struct TTimeCase {
  const char* Name;
  const char* Text;
  bool Valid;
  std::int32_t Seconds;  // -1: empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TTimeCase; a failure then shows the quoted text, blanks included.
void PrintTo(const TTimeCase& Case, std::ostream* Out) { *Out << '"' << Case.Text << '"'; }

class GtfsTime : public testing::TestWithParam<TTimeCase> {};

TEST_P(GtfsTime, ParsesOrRefuses) {
  std::optional<std::int32_t> Seconds;
  ASSERT_EQ(ParseGtfsTime(GetParam().Text, Seconds), GetParam().Valid);
  // The Seconds column of a refused case is never compared, so its 0 says nothing about the
  // output.
  if (!GetParam().Valid) return;
  EXPECT_EQ(Seconds.value_or(-1), GetParam().Seconds);
}

// Hours may pass 24, since a trip can run on after midnight: 49:30:00 is 49 * 3600 + 1800 = 178200
// seconds.
INSTANTIATE_TEST_SUITE_P(Cases, GtfsTime,
                         testing::Values(TTimeCase{"TwoDigitHour", "08:05:09", true, 8 * 3600 + 5 * 60 + 9},
                                         TTimeCase{"OneDigitHour", "8:05:09", true, 8 * 3600 + 5 * 60 + 9},
                                         TTimeCase{"Blanks", " 08:05:00 ", true, 8 * 3600 + 300},
                                         TTimeCase{"Midnight", "24:00:00", true, 86400},
                                         TTimeCase{"PastTwoDays", "49:30:00", true, 49 * 3600 + 1800},
                                         TTimeCase{"Empty", "", true, -1}, TTimeCase{"OnlyBlanks", "  ", true, -1},
                                         TTimeCase{"OneDigitMinute", "08:5:00", false, 0},
                                         TTimeCase{"Minute60", "08:60:00", false, 0},
                                         TTimeCase{"Second60", "08:00:60", false, 0},
                                         TTimeCase{"NoSeconds", "08:00", false, 0},
                                         TTimeCase{"Negative", "-1:00:00", false, 0},
                                         TTimeCase{"TrailingText", "08:00:00x", false, 0},
                                         TTimeCase{"NoHour", ":00:00", false, 0},
                                         TTimeCase{"TooManyHours", "123456:00:00", false, 0}),
                         [](const testing::TestParamInfo<TTimeCase>& Info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // without blanks or punctuation.
                           return std::string(Info.param.Name);
                         });

TEST(GtfsDate, ParsesRealDaysOnly) {
  QDate Date;
  EXPECT_TRUE(ParseGtfsDate("20240229", Date));
  EXPECT_EQ(Date, QDate(2024, 2, 29));
  // 2023 is no leap year, and 20241301 has a month 13.
  for (const char* Bad : {"20230229", "2024-02-29", "2024022", "202402290", "20241301", ""})
    EXPECT_FALSE(ParseGtfsDate(Bad, Date)) << Bad;
}

TEST(StoredTime, IsZeroPaddedHoursMinutesSeconds) {
  // Eight characters and the terminating null.
  char Text[9];
  FormatStoredTime(0, Text);
  EXPECT_STREQ(Text, "00:00:00");
  FormatStoredTime(86399, Text);
  EXPECT_STREQ(Text, "23:59:59");
  // 32465 seconds are 9 hours, 1 minute and 5 seconds, so each field needs its padding.
  FormatStoredTime(3600 * 9 + 65, Text);
  EXPECT_STREQ(Text, "09:01:05");
}

}  // namespace
}  // namespace varnak::test
