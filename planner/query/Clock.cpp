/*
 * Reads typed times into hour, minute and second, and writes minutes since midnight as
 * five-character clock times from a table built at compile time. ReadTypedTime cuts the text at
 * its separators, drops blanks, takes off AM or PM and then checks digits, widths and ranges in
 * that order. The clock time writers go through AssignClockTime, whose range check guards the
 * table. PartsClockMinutes is the slower way that ClockMinutes falls back on.
 */
#include "planner/query/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Exception.h"

namespace varnak {

namespace {

// Pascal's Copy: Count characters from the 1-based position Index, fewer
// (or none) where the text ends.
std::string Copy(const std::string& S, std::size_t Index, std::size_t Count) {
  // The test keeps substr from throwing when Index lies past the end. Index 0 wraps to the largest
  // size and gives an empty text as well.
  return Index - 1 >= S.size() ? std::string() : S.substr(Index - 1, Count);
}

bool AllDigits(const std::string& Text, std::size_t Least, std::size_t Most) {
  return Text.size() >= Least && Text.size() <= Most &&
         std::all_of(Text.begin(), Text.end(), [](unsigned char C) { return std::isdigit(C) != 0; });
}

std::string WithoutBlanks(std::string Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), ' '), Text.end());
  return Text;
}

// Removes a trailing AM or PM (any case) from Text, which holds no blanks;
// 'A', 'P' or 0 for none.
char TakeHalfDay(std::string& Text) {
  // Text changes only once both letters are known, so other endings stay in place and fail the
  // digit check later.
  if (Text.size() < 2 || std::toupper(static_cast<unsigned char>(Text.back())) != 'M') return 0;
  const char Half = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[Text.size() - 2])));
  if (Half != 'A' && Half != 'P') return 0;
  Text.resize(Text.size() - 2);
  return Half;
}

// The text of every minute of the day: the search writes one for every
// town it improves and for the edge that improved it.
constexpr auto ClockTexts = [] {
  // The five characters have no terminating zero, so readers must pass the length along.
  std::array<std::array<char, 5>, MinutesPerDay> Texts{};
  for (int Minutes = 0; Minutes < MinutesPerDay; ++Minutes) {
    const int Hour = Minutes / 60, Minute = Minutes % 60;
    Texts[static_cast<std::size_t>(Minutes)] = {
        static_cast<char>('0' + Hour / 10), static_cast<char>('0' + Hour % 10), '.',
        static_cast<char>('0' + Minute / 10), static_cast<char>('0' + Minute % 10)};
  }
  return Texts;
}();

}  // namespace

namespace detail {
void RaiseNotAWeekday(char Letter) {
  throw quillet::EConvertError(std::string("'") + Letter + "' is not a weekday letter");
}

// The third character is not looked at: "12:30" fails the exact reading for its colon and gives 12
// * 60 + 30 = 750 here.
int PartsClockMinutes(const std::string& Time) {
  return quillet::StrToInt(Copy(Time, 1, 2)) * 60 + quillet::StrToInt(Copy(Time, 4, 2));
}
}  // namespace detail

std::optional<TTypedTime> ReadTypedTime(const std::string& Text) {
  const std::size_t HourEnd = Text.find_first_of(".:");
  const std::string HourPart = Text.substr(0, HourEnd);
  // Without a separator the minutes are empty, so "0830" ends in the exception below and not in an
  // empty result.
  const std::string Rest = HourEnd == std::string::npos ? std::string() : Text.substr(HourEnd + 1);
  const std::size_t MinuteEnd = Rest.find_first_of(".:");
  const std::string MinutePart = Rest.substr(0, MinuteEnd);
  // Missing seconds count as "00", but "8.30." has an empty seconds part, which is refused as no
  // number.
  const std::string SecondPart = MinuteEnd == std::string::npos ? std::string("00") : Rest.substr(MinuteEnd + 1);
  std::string Hours = WithoutBlanks(HourPart), Minutes = WithoutBlanks(MinutePart),
              Seconds = WithoutBlanks(SecondPart);
  // The half day stands at the end of the last part typed: "8.30 pm" leaves "30" in Minutes and
  // gives 'P'. Blanks must be gone by then.
  const char Half = TakeHalfDay(MinuteEnd == std::string::npos ? Minutes : Seconds);
  const std::pair<const std::string*, const std::string*> Parts[] = {
      {&HourPart, &Hours}, {&MinutePart, &Minutes}, {&SecondPart, &Seconds}};
  for (const auto& [Typed, Digits] : Parts)
    if (!AllDigits(*Digits, 1, std::string::npos))
      throw quillet::EConvertError("'" + *Typed + "' is not a valid integer value");
  // The width limits also keep the std::stoi calls below from overflowing on long digit strings.
  if (Hours.size() > 2 || Minutes.size() != 2 || Seconds.size() != 2) return std::nullopt;
  TTypedTime Time{std::stoi(Hours), std::stoi(Minutes), std::stoi(Seconds)};
  if (Half != 0) {
    if (Time.Hour < 1 || Time.Hour > 12) return std::nullopt;
    // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
    // and 3 PM gives 15.
    Time.Hour = Time.Hour % 12 + (Half == 'P' ? 12 : 0);
  }
  if (Time.Hour > 23 || Time.Minute > 59 || Time.Second > 59) return std::nullopt;
  return Time;
}

void AssignClockTime(int Minutes, std::string& Text) {
  if (Minutes < 0 || Minutes >= MinutesPerDay)
    throw quillet::EConvertError(std::to_string(Minutes) + " minutes is not a time of day");
  const std::array<char, 5>& Digits = ClockTexts[static_cast<std::size_t>(Minutes)];
  // Most often Text already holds a clock time: its characters are replaced.
  if (Text.size() == Digits.size())
    std::memcpy(Text.data(), Digits.data(), Digits.size());
  else
    Text.assign(Digits.data(), Digits.size());
}

std::string ClockTime(int Minutes) {
  std::string Text;
  AssignClockTime(Minutes, Text);
  return Text;
}

std::string DayMark(int Minutes) {
  const int Days = DayOffset(Minutes);
  // Division rounds toward zero, so minutes just below 0 also give day 0 and no mark.
  if (Days <= 0) return {};
  std::string Mark = "+";
  Mark += std::to_string(Days);
  return Mark;
}

std::string JourneyClockTime(int Minutes) {
  // The remainder of a negative number is negative or 0, so the sign is checked first. For 2900
  // the result is 2900 % 1440 = 20 with two days, "00.20+2".
  if (Minutes < 0) throw quillet::EConvertError("Invalid Time");
  return ClockTime(Minutes % MinutesPerDay) + DayMark(Minutes);
}

}  // namespace varnak
