#pragma once
// The weekdays on which a run operates, as a set of bits: bit i for weekday
// index i (0 Monday .. 6 Sunday, WeekdayIndex of planner/query/Clock.h).

#include <cstdint>
#include <string_view>

#include "planner/query/Clock.h"

namespace varnak {

using TDays = std::uint8_t;
inline constexpr TDays EveryDay = 0x7f;

// The letters of a DAYS value (UTF-8), in any case; other characters are
// ignored. Empty (or NULL) means every day; a value without any weekday
// letter ("-", "daily", made by another tool) gives no days, a run that only
// a search on no particular weekday takes (RunTaken).
TDays DaysOf(std::string_view Days);
// Days moved Offset weekdays later (a run's days at a town reached Offset
// midnights after its first time). REQUIRES: Offset >= 0.
TDays ShiftDays(TDays Days, int Offset);
// Day's bit, or every day for a blank. REQUIRES: a weekday letter or a
// blank (raises quillet::EConvertError).
inline TDays DayBits(char Day) {
  const int Index = WeekdayIndex(Day);
  return Index < 0 ? EveryDay : static_cast<TDays>(1u << Index);
}
// True when a run on Days is a candidate for a traveller asking Asked
// (DayBits of a weekday, or EveryDay for no weekday): with no weekday every
// run is one, even a run without any day.
inline bool RunTaken(TDays Days, TDays Asked) { return Asked == EveryDay || (Days & Asked) != 0; }
// RunTaken for weekday letter Day, or a blank (any day).
inline bool RunsOn(TDays Days, char Day) { return RunTaken(Days, DayBits(Day)); }

}  // namespace varnak
