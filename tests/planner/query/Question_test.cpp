/*
 * Checks how the text a user types becomes a question, or the message that says what is wrong with
 * it. Helpers build a typed question with two usual towns, and Read flattens the result of
 * ReadQuestion into one string, so that good and bad input share one table of cases. Tests after
 * the table cover what needs more than one row: which error wins when several fields are wrong,
 * how the caller's field names reach the messages, and when two typed towns count as the same.
 */
#include "planner/query/Question.h"

#include <gtest/gtest.h>

namespace varnak {
namespace {

struct TQuestionCase {
  const char* Name;
  TTypedQuestion Typed;
  // In "Port_Ellin|Fennick_Bay|510| |0|8" the 510 is 8 * 60 + 30, the blank is the day when none
  // is typed, and 0 and 8 are the options when they are left out.
  std::string Expected;  // "Departure|Arrival|minutes|day|change time|max changes" or the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; a failure then shows the case's name instead of raw bytes.
void PrintTo(const TQuestionCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

// Only EBadQuestion becomes text. Any other exception leaves this function and fails the test.
std::string Read(const TTypedQuestion& Typed) {
  try {
    const TQuestion Question = ReadQuestion(Typed);
    return Question.Departure + "|" + Question.Arrival + "|" + std::to_string(Question.Time) + "|" + Question.Day +
           "|" + std::to_string(Question.Options.ChangeTime) + "|" + std::to_string(Question.Options.MaxChanges);
  } catch (const EBadQuestion& Error) {
    return Error.Message();
  }
}

// The towns carry an outer blank, an inner blank and an underscore on purpose, so each good case
// built on them also checks that ends are trimmed and blanks become underscores. An option left
// out is not the same as an empty one: without a value the default holds, while "" is refused.
TTypedQuestion Typed(std::string Time, std::string Day = "", std::optional<std::string> ChangeTime = {},
                     std::optional<std::string> MaxChanges = {}) {
  TTypedQuestion Question;
  Question.Departure = " Port Ellin";
  Question.Arrival = "Fennick_Bay ";
  Question.Time = std::move(Time);
  Question.Day = std::move(Day);
  Question.ChangeTime = std::move(ChangeTime);
  Question.MaxChanges = std::move(MaxChanges);
  return Question;
}

TTypedQuestion WithTowns(std::string Departure, std::string Arrival) {
  TTypedQuestion Question = Typed("8.30");
  Question.Departure = std::move(Departure);
  Question.Arrival = std::move(Arrival);
  return Question;
}

class ReadQuestionTest : public testing::TestWithParam<TQuestionCase> {};

TEST_P(ReadQuestionTest, ReadsOrNamesWhatIsWrong) { EXPECT_EQ(Read(GetParam().Typed), GetParam().Expected); }

// 8.30PM is 20 * 60 + 30 = 1230, and 23:59:59 drops its seconds to give 1439. 4294967296 is 2 to
// the power 32, which would wrap to an acceptable 0 if it were cut to 32 bits, so it must be
// refused as typed. The town with U+0000 is built with its length, 3, because a plain literal
// would end at the A.
INSTANTIATE_TEST_SUITE_P(
    Question, ReadQuestionTest,
    testing::Values(
        TQuestionCase{"Plain", Typed("08.30"), "Port_Ellin|Fennick_Bay|510| |0|8"},
        TQuestionCase{"OneDigitHourPM", Typed("8.30PM", "Friday"), "Port_Ellin|Fennick_Bay|1230|f|0|8"},
        TQuestionCase{"Seconds", Typed("23:59:59", "sunday"), "Port_Ellin|Fennick_Bay|1439|u|0|8"},
        TQuestionCase{"Letter", Typed("08.30", "h"), "Port_Ellin|Fennick_Bay|510|h|0|8"},
        TQuestionCase{"CapitalLetter", Typed("08.30", "H"), "Port_Ellin|Fennick_Bay|510|h|0|8"},
        TQuestionCase{"DayBetweenBlanks", Typed("08.30", " \tThursday "), "Port_Ellin|Fennick_Bay|510|h|0|8"},
        TQuestionCase{"BlankDay", Typed("08.30", "   "), "Port_Ellin|Fennick_Bay|510| |0|8"},
        TQuestionCase{"Options", Typed("08.30", "", " 20 ", "0"), "Port_Ellin|Fennick_Bay|510| |20|0"},
        TQuestionCase{"LargestOptions", Typed("08.30", "", "1440", "1000"), "Port_Ellin|Fennick_Bay|510| |1440|1000"},
        TQuestionCase{"Hour24", Typed("24.00"), "Invalid Time"},
        TQuestionCase{"NoNumber", Typed("ab.cd"), "Invalid Time"},
        TQuestionCase{"Empty", Typed(""), "Invalid Time"},
        TQuestionCase{"Ambiguous", Typed("8.3"), "Invalid Time"},
        TQuestionCase{"UnknownDay", Typed("08.30", "Someday"), "Invalid day 'Someday'"},
        TQuestionCase{"ShortDay", Typed("08.30", "Mon"), "Invalid day 'Mon'"},
        TQuestionCase{"NotALetter", Typed("08.30", "x"), "Invalid day 'x'"},
        TQuestionCase{"NegativeChangeTime", Typed("08.30", "", "-1"), "Invalid change time '-1': a whole number of "
                                                                       "minutes from 0 to 1440"},
        TQuestionCase{"ChangeTimeOverADay", Typed("08.30", "", "1441"), "Invalid change time '1441': a whole "
                                                                         "number of minutes from 0 to 1440"},
        TQuestionCase{"LargestIntChangeTime", Typed("08.30", "", "2147483647"),
                      "Invalid change time '2147483647': a whole number of minutes from 0 to 1440"},
        TQuestionCase{"BeyondIntChangeTime", Typed("08.30", "", "4294967296"),
                      "Invalid change time '4294967296': a whole number of minutes from 0 to 1440"},
        TQuestionCase{"SignedChangeTime", Typed("08.30", "", "+5"),
                      "Invalid change time '+5': a whole number of minutes from 0 to 1440"},
        TQuestionCase{"EmptyChangeTime", Typed("08.30", "", ""),
                      "Invalid change time '': a whole number of minutes from 0 to 1440"},
        TQuestionCase{"LargestIntChanges", Typed("08.30", "", {}, "2147483647"),
                      "Invalid number of changes '2147483647': a whole number from 0 to 1000"},
        TQuestionCase{"FractionChanges", Typed("08.30", "", {}, "1.5"),
                      "Invalid number of changes '1.5': a whole number from 0 to 1000"},
        TQuestionCase{"EmptyTown", WithTowns("", "B"), "Missing town: Departure is empty"},
        TQuestionCase{"BlankTown", WithTowns("A", " \t "), "Missing town: Arrival is empty"},
        TQuestionCase{"NulInATown", WithTowns(std::string("A\0B", 3), "B"),
                      "Invalid Departure: it holds a control character (U+0000)"},
        TQuestionCase{"DeleteInATown", WithTowns("A", "B\x7f"),
                      "Invalid Arrival: it holds a control character (U+007F)"},
        TQuestionCase{"TabIsABlank", WithTowns("A\tB", "C"), "A_B|C|510| |0|8"}),
    [](const testing::TestParamInfo<TQuestionCase>& Info) { return std::string(Info.param.Name); });

// The time is the first check, as in the search window.
TEST(ReadQuestion, ReadsTheTimeFirst) {
  TTypedQuestion Question = WithTowns("", "");
  Question.Time = "25.00";
  Question.Day = "Someday";
  // The empty towns and the unknown day would each give a message of their own, but the time's
  // comes out.
  EXPECT_EQ(Read(Question), "Invalid Time");
}

TEST(ReadQuestion, NamesTheFieldsAsTheFrontEndCallsThem) {
  TTypedQuestion Question = WithTowns("A", "");
  // The message takes the name from the question, so a command line can show its own option
  // instead of Arrival.
  Question.ArrivalField = "--to";
  EXPECT_EQ(Read(Question), "Missing town: --to is empty");
  Question.Arrival = "B";
  Question.Day = "m";
  Question.DayField = "WeekDay";
  // The letter m is a day by default, as h is in the table above; with letters turned off it is
  // refused, under the name set in DayField.
  Question.DayLetters = false;
  EXPECT_EQ(Read(Question), "Invalid WeekDay 'm'");
}

TEST(ReadQuestion, SameTownHoweverTyped) {
  // The names are compared after reading, when both are Port_Ellin. Two inner blanks are not
  // merged into one, so the second pair differs.
  EXPECT_TRUE(ReadQuestion(WithTowns("Port Ellin", " Port_Ellin ")).SameTown());
  EXPECT_FALSE(ReadQuestion(WithTowns("Port Ellin", "Port  Ellin")).SameTown());
}

}  // namespace
}  // namespace varnak
