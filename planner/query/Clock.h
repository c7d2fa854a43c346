#pragma once
// Clock times and weekdays as people type and read them.
//
// A clock time is five characters HH.MM (hour 00 to 23, a full stop,
// minutes 00 to 59). A weekday is one letter of m t w h f s u (Monday to
// Sunday), or a blank for any day. The times of an answer are minutes from
// the midnight that begins the day asked, so 1450 is 00.10 of the next day,
// which a person reads as "00.10+1" (DayMark).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnak {

inline constexpr char AnyDay = ' ';
inline constexpr int MinutesPerDay = 1440;

// Monday to Sunday: their letters (as the DAYS column of the route tables
// holds them) and their names (as the windows, the query URL and the
// command line take them), in the same order.
inline constexpr std::string_view WeekdayLetters = "mtwhfsu";
inline constexpr std::array<std::string_view, 7> WeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                                 "Friday", "Saturday", "Sunday"};

// A clock time as typed, read by the one rule that the search window, the
// timetable grids, the command line and the query server share:
//   H or HH, "." or ":", MM, optionally "." or ":" and SS, optionally AM or
//   PM (any case). The hour is 0 to 23, or 1 to 12 before AM or PM (12 AM is
//   0, 12 PM is 12, any other PM hour adds 12); minutes and seconds have two
//   digits, 0 to 59. Blanks anywhere are ignored (the empty places of the
//   search window's masked field).
// Nothing else is a time: "8.3" or "8.5" (minutes 03 or 30?), "0830", a
// three-digit hour.
struct TTypedTime {
  int Hour = 0, Minute = 0, Second = 0;
};
// The time Text gives by that rule; none when the rule does not take it.
// Raises quillet::EConvertError, naming the part as typed, when the hour,
// the minutes or the seconds are not a number (an empty field: "'  ' is not
// a valid integer value").
std::optional<TTypedTime> ReadTypedTime(const std::string& Text);

namespace detail {
// The search reads every town's "hh.mm" once per edge: the minutes of such
// a text, read from its digits in place; -1 for any other text.
inline int ExactClockMinutes(const std::string& Time) {
  if (Time.size() != 5) return -1;
  const auto Digit = [&](std::size_t Index) { return static_cast<unsigned char>(Time[Index]) - 48u; };
  const unsigned Hour1 = Digit(0), Hour2 = Digit(1), Minute1 = Digit(3), Minute2 = Digit(4);
  if ((Hour1 > 9) | (Hour2 > 9) | (Minute1 > 9) | (Minute2 > 9) | (Time[2] != '.')) return -1;
  return static_cast<int>((Hour1 * 10 + Hour2) * 60 + Minute1 * 10 + Minute2);
}
// ClockMinutes of any other text, from its characters 1-2 and 4-5.
int PartsClockMinutes(const std::string& Time);
}  // namespace detail

// Minutes since midnight of clock time Time. Raises quillet::EConvertError
// for non-numeric parts.
inline int ClockMinutes(const std::string& Time) {
  const int Exact = detail::ExactClockMinutes(Time);
  return Exact >= 0 ? Exact : detail::PartsClockMinutes(Time);
}
// The clock time of Minutes since midnight. REQUIRES: 0 <= Minutes < 1440
// (raises quillet::EConvertError).
std::string ClockTime(int Minutes);
// Text := ClockTime(Minutes), in place. REQUIRES as ClockTime; raises
// before Text changes.
void AssignClockTime(int Minutes, std::string& Text);

// The day of Minutes from the midnight that begins the day asked: 0 for
// that day, 1 for the next, and so on. REQUIRES: Minutes >= 0.
inline int DayOffset(int Minutes) { return Minutes / MinutesPerDay; }
// How a person reads the day of such minutes: empty on the day asked,
// "+N" N days later.
std::string DayMark(int Minutes);
// The clock time of such minutes followed by DayMark ("00.10+1").
// REQUIRES: Minutes >= 0 (raises quillet::EConvertError).
std::string JourneyClockTime(int Minutes);

namespace detail {
// WeekdayIndex of every character, NotAWeekday for those that are none:
// the search asks it for every edge.
inline constexpr int NotAWeekday = -2;
inline constexpr std::array<int, 256> WeekdayIndexOf = [] {
  std::array<int, 256> Table{};
  Table.fill(NotAWeekday);
  Table[static_cast<unsigned char>(AnyDay)] = -1;
  for (std::size_t Index = 0; Index < WeekdayLetters.size(); ++Index)
    Table[static_cast<unsigned char>(WeekdayLetters[Index])] = static_cast<int>(Index);
  return Table;
}();
[[noreturn]] void RaiseNotAWeekday(char Letter);
}  // namespace detail

// 0 for m up to 6 for u; -1 for a blank. REQUIRES: a weekday letter or a
// blank (raises quillet::EConvertError otherwise).
inline int WeekdayIndex(char Letter) {
  const int Index = detail::WeekdayIndexOf[static_cast<unsigned char>(Letter)];
  if (Index == detail::NotAWeekday) detail::RaiseNotAWeekday(Letter);
  return Index;
}

// The weekday letter Days days after Day (m, t, w, h, f, s, u, m, ...); a
// blank stays blank. REQUIRES: Day a weekday letter or a blank (raises
// quillet::EConvertError), Days >= 0.
inline char WeekdayAfter(char Day, int Days) {
  const int Index = WeekdayIndex(Day);
  return Index < 0 ? AnyDay : WeekdayLetters[static_cast<std::size_t>(Index + Days % 7) % 7];
}

// The name of weekday letter Day ("Monday" for m); empty for a blank.
// REQUIRES: a weekday letter or a blank (raises quillet::EConvertError).
inline std::string_view WeekdayName(char Day) {
  const int Index = WeekdayIndex(Day);
  return Index < 0 ? std::string_view() : WeekdayNames[static_cast<std::size_t>(Index)];
}

}  // namespace varnak
