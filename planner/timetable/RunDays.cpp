/*
 * Parses weekday letters into a bit set and rotates such sets around the week.
 */
#include "planner/timetable/RunDays.h"

namespace varnak {

TDays DaysOf(std::string_view Days) {
  if (Days.empty()) return EveryDay;
  TDays Result = 0;
  for (const char Letter : Days) {
    const char Lower = Letter >= 'A' && Letter <= 'Z' ? static_cast<char>(Letter - 'A' + 'a') : Letter;
    // Other characters are skipped, so text with no weekday letter gives no days, while empty text
    // gives EveryDay.
    if (Lower != ' ' && std::string_view("mtwhfsu").find(Lower) != std::string_view::npos)
      Result |= static_cast<TDays>(1u << WeekdayIndex(Lower));
  }
  return Result;
}

TDays ShiftDays(TDays Days, int Offset) {
  const int Shift = Offset % 7;
  // Offset 8 shifts by 1, so bit 6 wraps to bit 0.
  return static_cast<TDays>(((Days << Shift) | (Days >> (7 - Shift))) & EveryDay);
}

}  // namespace varnak
