/*
 * Turns the text a person typed into a checked TQuestion. ReadQuestion calls one reader for each
 * part in a fixed order, and the first EBadQuestion ends it, so a caller gets a whole question or
 * none. The readers keep no state and can be called on their own.
 */
#include "planner/query/Question.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "planner/query/TownName.h"

namespace varnak {

namespace {

constexpr std::string_view Blanks = " \t";

// The result is a view into Text and is valid only as long as those characters are. The early
// return matters because substr throws for a start past the end.
std::string_view Trimmed(std::string_view Text) {
  const std::size_t First = Text.find_first_not_of(Blanks);
  if (First == std::string_view::npos) return {};
  return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

std::string Lower(std::string_view Text) {
  std::string Result(Text);
  std::transform(Result.begin(), Result.end(), Result.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Result;
}

// Bytes from 0x80 up do not count as control characters, so names with UTF-8 letters pass.
bool IsControl(unsigned char C) { return (C < 0x20 && C != '\t') || C == 0x7f; }

std::string CodePoint(unsigned char C) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "U+%04X", static_cast<unsigned>(C));
  return Text;
}

// A whole number from 0 to Most typed as Typed (blanks around it dropped).
// Raises EBadQuestion "Invalid WHAT 'TEXT': a whole number UNITfrom 0 to
// MOST" for any other text, a number beyond Most included.
int ReadCount(std::string_view Typed, int Most, const std::string& What, const std::string& Unit) {
  const std::string_view Digits = Trimmed(Typed);
  int Value = 0;
  const bool AllDigits = !Digits.empty() && std::all_of(Digits.begin(), Digits.end(), [](unsigned char C) {
    return std::isdigit(C) != 0;
  });
  // from_chars alone would accept "-5", hence the separate digit test. A number too large for int
  // comes back in Error, and blank text fails as empty.
  const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  if (!AllDigits || Error != std::errc() || End != Digits.data() + Digits.size() || Value > Most)
    throw EBadQuestion("Invalid " + What + " '" + std::string(Typed) + "': a whole number " + Unit + "from 0 to " +
                       std::to_string(Most));
  return Value;
}

}  // namespace

int ReadQuestionTime(const std::string& Typed) {
  std::optional<TTypedTime> Time;
  try {
    Time = ReadTypedTime(Typed);
  } catch (const quillet::EConvertError&) {
    // a part that is no number: the same answer as a time out of range
  }
  if (!Time) throw EBadQuestion("Invalid Time");
  // Seconds must be well formed but are then dropped: "8.30.59" gives 8 * 60 + 30 = 510.
  return Time->Hour * 60 + Time->Minute;
}

std::string ReadQuestionTown(std::string_view Typed, std::string_view Field) {
  // This looks at the text as typed, before ReadTownName changes it, so the message can name the
  // character found.
  const auto Control = std::find_if(Typed.begin(), Typed.end(), [](unsigned char C) { return IsControl(C); });
  if (Control != Typed.end())
    throw EBadQuestion("Invalid " + std::string(Field) + ": it holds a control character (" +
                       CodePoint(static_cast<unsigned char>(*Control)) + ")");
  std::string Town = ReadTownName(Typed);
  if (Town.empty()) throw EBadQuestion("Missing town: " + std::string(Field) + " is empty");
  return Town;
}

char ReadWeekday(std::string_view Typed, std::string_view Field, bool Letters) {
  const std::string Name = Lower(Trimmed(Typed));
  if (Name.empty()) return AnyDay;
  // Names and letters share their order: "THURSDAY" matches index 3 and gives 'h'.
  for (std::size_t Index = 0; Index < WeekdayNames.size(); ++Index)
    if (Name == Lower(WeekdayNames[Index])) return WeekdayLetters[Index];
  // Without the length test "mon" would pass as its first letter. Name is in lower case, so "H"
  // gives 'h'.
  if (Letters && Name.size() == 1 && WeekdayLetters.find(Name[0]) != std::string_view::npos) return Name[0];
  throw EBadQuestion("Invalid " + std::string(Field) + " '" + std::string(Trimmed(Typed)) + "'");
}

int ReadChangeTime(std::string_view Typed) { return ReadCount(Typed, MaxChangeTime, "change time", "of minutes "); }

int ReadMaxChanges(std::string_view Typed) { return ReadCount(Typed, MaxChangesBound, "number of changes", ""); }

TQuestion ReadQuestion(const TTypedQuestion& Typed) {
  TQuestion Question;
  Question.Time = ReadQuestionTime(Typed.Time);
  Question.Departure = ReadQuestionTown(Typed.Departure, Typed.DepartureField);
  Question.Arrival = ReadQuestionTown(Typed.Arrival, Typed.ArrivalField);
  Question.Day = ReadWeekday(Typed.Day, Typed.DayField, Typed.DayLetters);
  Question.Mode = Typed.Mode;
  // An option that was not given keeps the default in TJourneyOptions; one given as blank text is
  // refused by ReadCount.
  if (Typed.ChangeTime) Question.Options.ChangeTime = ReadChangeTime(*Typed.ChangeTime);
  if (Typed.MaxChanges) Question.Options.MaxChanges = ReadMaxChanges(*Typed.MaxChanges);
  return Question;
}

}  // namespace varnak
