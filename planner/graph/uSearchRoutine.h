#pragma once
// Clock times and weekday letters of the timetable search.
//
// A clock time is five characters HH.MM (hour 00 to 23, a full stop,
// minutes 00 to 59); operations that read one take the hour from characters
// 1-2 and the minutes from characters 4-5. A weekday is one letter of
// m t w h f s u (Monday to Sunday), or a blank for any day, which stays blank
// past midnight.

#include <string>
#include <string_view>

namespace varnak {

inline constexpr char AnyDay = ' ';
inline constexpr int MinutesPerDay = 1440;

// Brings an entered time to the HH.MM form: a one-digit hour gets a leading
// 0 ("9.30" gives "09.30") and a text holding "PM" adds 12 to an hour other
// than 12. No other form is recognised; characters that are missing read as
// empty.
std::string NormalizeTime(const std::string& S);
// True when NormalizeTime(S) has an hour 0-23 and minutes 0-59. Raises
// quillet::EConvertError, naming the text, when either part is not a whole
// number.
bool ValidTime(const std::string& S);
// Lower-cases DayName; "sunday" gives u, "thursday" h, an empty name a blank,
// any other name its first character.
char WeekdayLetter(const std::string& DayName);
// m→t→w→h→f→s→u→m; a blank stays blank. REQUIRES: Letter is one of those
// (raises quillet::EConvertError otherwise).
char NextWeekday(char Letter);
// Minutes from clock time T1 forward to clock time T2, from 0 to 1439 (T2
// earlier than T1 counts as the next day). Raises quillet::EConvertError for
// non-numeric parts.
int MinutesBetween(const std::string& T1, const std::string& T2);

// Minutes since midnight of clock time Time. Raises quillet::EConvertError
// for non-numeric parts.
int ClockMinutes(const std::string& Time);
// The clock time of Minutes since midnight. REQUIRES: 0 <= Minutes < 1440.
std::string ClockTime(int Minutes);
// 0 for m up to 6 for u; -1 for a blank. REQUIRES: a weekday letter or a
// blank (raises quillet::EConvertError otherwise).
int WeekdayIndex(char Letter);

// The run that a traveller at a route edge's start town takes along it.
struct TRunChoice {
  // False when no run serves the edge on the day or on the next: the edge
  // cannot be travelled then.
  bool Found = false;
  // The run leaves on the day after the clock time it was chosen for.
  bool NextDay = false;
  // Minutes since midnight at the edge's start and end town.
  int Departure = 0;
  int Arrival = 0;
  // Valid until the next lookup or rebuild of whoever chose the run.
  std::string_view Vehicle;
};

// Minutes from clock time Time (minutes since midnight) to the arrival of
// Run: the wait until its departure (that day, or the next day) plus its
// travel time, which passes midnight when the arrival is earlier than the
// departure. REQUIRES: Run.Found.
int MinutesToArrival(int Time, const TRunChoice& Run);

}  // namespace varnak
