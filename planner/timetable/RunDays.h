#pragma once
// The weekdays on which a run operates, as a set of bits: bit i for weekday
// index i (0 Monday .. 6 Sunday, WeekdayIndex of uSearchRoutine.h).

#include <cstdint>
#include <string_view>

#include "planner/graph/uSearchRoutine.h"

namespace varnak {

using TDays = std::uint8_t;
inline constexpr TDays EveryDay = 0x7f;

// The letters of a DAYS value (UTF-8), in any case; other characters are
// ignored. Empty (or NULL) means every day.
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
// True when Day is a blank (any day) or its bit is in Days.
inline bool RunsOn(TDays Days, char Day) { return (Days & DayBits(Day)) != 0; }

}  // namespace varnak
