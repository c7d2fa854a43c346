#pragma once
// When a leg of a connection departs and arrives, on a clock that does not
// turn over at midnight: minutes from the midnight that begins the
// question's day, so that 1450 is 00.10 of the next day. The legs' own texts
// (Departure, ToNode's Time) give only the clock time; these minutes add the
// day, which a journey through the night or a wait for the next day's run
// needs (DayOffset, planner/query/Clock.h).

#include "planner/query/Clock.h"

namespace varnak {

struct TLegTimes {
  int Departure = 0;
  int Arrival = 0;
  bool operator==(const TLegTimes&) const = default;
};

// The times of a leg of a question asked at QuestionMinutes (0 to 1439)
// that arrives MinutesToArrival after it, and whose run leaves at clock
// minutes DepartureClock and arrives at clock minutes ArrivalClock (a ride
// of less than a day, past midnight when ArrivalClock is earlier).
TLegTimes LegTimesOf(int QuestionMinutes, int MinutesToArrival, int DepartureClock, int ArrivalClock);

}  // namespace varnak
