// Reading the search window's parameters from a query text.

#include "planner/server/WebQuestion.h"

#include <gtest/gtest.h>

namespace varnak::test {
namespace {

// One query text and the single string that Read must return for it. Name becomes part of the
// gtest name, so it must be unique in its table and hold only letters and digits.
struct TReadCase {
  const char* Name;
  std::string Query;
  std::string Expected;  // "Departure|Arrival|Time|Day" or the error's message
};

// gtest finds this overload through the argument's namespace and shows the case's name in its
// messages instead of the struct's contents.
void PrintTo(const TReadCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

std::string Read(const std::string& Query) {
  try {
    const TWebQuestion Question = ReadQuestion(ParseQuery(Query));
    return Question.Departure + "|" + Question.Arrival + "|" + ClockTime(Question.Time) + "|" + Question.Day;
  } catch (const EBadRequest& Error) {
    return Error.what();
  }
}

class ReadQuestionTest : public testing::TestWithParam<TReadCase> {};

// The whole string is compared, so the exact wording of the error messages is part of what is
// tested.
TEST_P(ReadQuestionTest, ReadsOrNamesWhatIsWrong) { EXPECT_EQ(Read(GetParam().Query), GetParam().Expected); }

// A valid start of a query, ending in "&" so that a case only appends the time and weekday it is
// about.
const std::string Towns = "database=d&Departure=Port_Ellin&Arrival=Stavely&";

INSTANTIATE_TEST_SUITE_P(
    WebQuestion, ReadQuestionTest,
    testing::Values(
        TReadCase{"SearchWindow", Towns + "Hour=08&Minute=30&WeekDay=Monday", "Port_Ellin|Stavely|08.30|m"},
        TReadCase{"OneDigitHourWithBlank", Towns + "Hour=%208&Minute=30&WeekDay=", "Port_Ellin|Stavely|08.30| "},
        TReadCase{"OneDigitHour", Towns + "Hour=8&Minute=05&WeekDay=sunday", "Port_Ellin|Stavely|08.05|u"},
        TReadCase{"Midnight", Towns + "Hour=00&Minute=00&WeekDay=THURSDAY", "Port_Ellin|Stavely|00.00|h"},
        TReadCase{"LastMinute", Towns + "Hour=23&Minute=59&WeekDay=Saturday", "Port_Ellin|Stavely|23.59|s"},
        TReadCase{"PlusIsBlank", "database=d&Departure=Port+Ellin&Arrival=Stavely&Hour=8&Minute=00&WeekDay=",
                  "Port_Ellin|Stavely|08.00| "},
        TReadCase{"EncodedBlank", "database=d&Departure=Port%20Ellin&Arrival=Stavely&Hour=8&Minute=00&WeekDay=",
                  "Port_Ellin|Stavely|08.00| "},
        TReadCase{"EncodedPlusStays", "database=d&Departure=A%2BB&Arrival=C&Hour=8&Minute=00&WeekDay=",
                  "A+B|C|08.00| "},
        TReadCase{"Utf8Town", "database=d&Departure=Z%C3%BCrich&Arrival=C&Hour=8&Minute=00&WeekDay=",
                  "Z\xC3\xBCrich|C|08.00| "},
        TReadCase{"ExtraParameterIgnored", Towns + "Hour=08&Minute=30&WeekDay=&x=1", "Port_Ellin|Stavely|08.30| "},
        TReadCase{"Hour24", Towns + "Hour=24&Minute=00&WeekDay=", "Invalid Time"},
        TReadCase{"Minute60", Towns + "Hour=08&Minute=60&WeekDay=", "Invalid Time"},
        TReadCase{"OneDigitMinute", Towns + "Hour=08&Minute=5&WeekDay=", "Invalid Time"},
        TReadCase{"ThreeDigitHour", Towns + "Hour=008&Minute=05&WeekDay=", "Invalid Time"},
        TReadCase{"SignedHour", Towns + "Hour=-1&Minute=05&WeekDay=", "Invalid Time"},
        TReadCase{"EmptyTime", Towns + "Hour=&Minute=&WeekDay=", "Invalid Time"},
        TReadCase{"BlankTime", Towns + "Hour=++&Minute=++&WeekDay=", "Invalid Time"},
        TReadCase{"UnknownWeekday", Towns + "Hour=08&Minute=00&WeekDay=Mon", "Invalid WeekDay 'Mon'"},
        TReadCase{"WeekdayLetter", Towns + "Hour=08&Minute=00&WeekDay=m", "Invalid WeekDay 'm'"},
        TReadCase{"WeekdayBetweenBlanks", Towns + "Hour=08&Minute=00&WeekDay=+%09Monday++", "Port_Ellin|Stavely|08.00|m"},
        TReadCase{"BlankWeekday", Towns + "Hour=08&Minute=00&WeekDay=+++", "Port_Ellin|Stavely|08.00| "},
        TReadCase{"BlanksInsideAWeekday", Towns + "Hour=08&Minute=00&WeekDay=Mon+day", "Invalid WeekDay 'Mon day'"},
        TReadCase{"TownBetweenBlanks", "database=d&Departure=+Port+Ellin%09&Arrival=Stavely&Hour=8&Minute=00&WeekDay=",
                  "Port_Ellin|Stavely|08.00| "},
        TReadCase{"NulInATown", "database=d&Departure=Port%00Ellin&Arrival=Stavely&Hour=8&Minute=00&WeekDay=",
                  "Invalid Departure: it holds a control character (U+0000)"},
        TReadCase{"LineBreakInATown", "database=d&Departure=A&Arrival=B%0A&Hour=8&Minute=00&WeekDay=",
                  "Invalid Arrival: it holds a control character (U+000A)"},
        TReadCase{"NulInAName", Towns + "Hour=8&Minute=00&WeekDay=&x%00=1",
                  "Invalid query: a parameter name holds a control character (U+0000)"},
        TReadCase{"MissingDatabase", "Departure=A&Arrival=B&Hour=08&Minute=00&WeekDay=", "Missing parameter database"},
        TReadCase{"MissingHour", Towns + "Minute=00&WeekDay=", "Missing parameter Hour"},
        TReadCase{"NamesAreCaseSensitive", Towns + "hour=08&Minute=00&WeekDay=", "Missing parameter Hour"},
        TReadCase{"EmptyArrival", "database=d&Departure=A&Arrival=&Hour=08&Minute=00&WeekDay=",
                  "Missing town: Arrival is empty"},
        TReadCase{"BlankDeparture", "database=d&Departure=+&Arrival=B&Hour=08&Minute=00&WeekDay=",
                  "Missing town: Departure is empty"},
        TReadCase{"Twice", Towns + "Hour=08&Minute=00&WeekDay=&Minute=01", "Parameter Minute is given twice"},
        TReadCase{"NoName", Towns + "=1&Hour=08&Minute=00&WeekDay=", "Invalid query: a parameter without a name"},
        TReadCase{"NotUtf8", "database=d&Departure=%C3&Arrival=B&Hour=08&Minute=00&WeekDay=",
                  "Invalid parameter value: not UTF-8 text"}),
    [](const testing::TestParamInfo<TReadCase>& Info) { return std::string(Info.param.Name); });

// Query and Accept are the two sources a format can come from; an empty string stands for a source
// that says nothing.
struct TFormatCase {
  const char* Name;
  std::string Query, Accept;
  TAnswerFormat Expected;
};

void PrintTo(const TFormatCase& Case, std::ostream* Stream) { *Stream << Case.Name; }

class ReadFormatTest : public testing::TestWithParam<TFormatCase> {};

// The query goes through ParseQuery first, as in the question tests, so an empty text must parse
// without an error.
TEST_P(ReadFormatTest, FormatWinsOverAccept) {
  EXPECT_EQ(ReadFormat(ParseQuery(GetParam().Query), GetParam().Accept), GetParam().Expected);
}

// With no format parameter, the type listed first in Accept decides between JSON and HTML, and an
// empty Accept gives HTML. The last two rows set the parameter against the header, and the
// parameter wins both ways.
INSTANTIATE_TEST_SUITE_P(
    WebQuestion, ReadFormatTest,
    testing::Values(TFormatCase{"Nothing", "", "", TAnswerFormat::Html},
                    TFormatCase{"Browser", "", "text/html,application/xhtml+xml,*/*;q=0.8", TAnswerFormat::Html},
                    TFormatCase{"AcceptJson", "", "application/json", TAnswerFormat::Json},
                    TFormatCase{"JsonFirst", "", "application/json, text/html", TAnswerFormat::Json},
                    TFormatCase{"HtmlFirst", "", "text/html, application/json", TAnswerFormat::Html},
                    TFormatCase{"FormatJson", "format=json", "text/html", TAnswerFormat::Json},
                    TFormatCase{"FormatHtml", "format=html", "application/json", TAnswerFormat::Html}),
    [](const testing::TestParamInfo<TFormatCase>& Info) { return std::string(Info.param.Name); });

// The weekday that the page repeats and selects is the weekday read, not
// the text as it came.
TEST(WebQuestion, NamesTheWeekdayAsRead) {
  for (const std::string WeekDay : {"+Monday+", "MONDAY", "%09monday"}) {
    const TWebQuestion Question = ReadQuestion(ParseQuery(Towns + "Hour=08&Minute=00&WeekDay=" + WeekDay));
    EXPECT_EQ(Question.Day, 'm') << WeekDay;
    EXPECT_EQ(Question.WeekDayName, "Monday") << WeekDay;
  }
  EXPECT_EQ(ReadQuestion(ParseQuery(Towns + "Hour=08&Minute=00&WeekDay=++")).WeekDayName, "");
}

// An unknown format is an error of its own and does not fall back to the Accept header or to HTML.
TEST(WebQuestion, RefusesAnUnknownFormat) {
  EXPECT_THROW(ReadFormat(ParseQuery("format=xml"), ""), EBadRequest);
}

}  // namespace
}  // namespace varnak::test
