#pragma once
// The texts that let a person read a connection: a duration as "2 h 47 min",
// the day of a time that falls after the question's day ("+1", "+1
// Thursday"), and the line that sums a journey up under its legs:
//
//   Alpha 08.00 to Delta 09.47 +1 Thursday: 25 h 47 min, 1 change,
//   longest wait 10 h 5 min at Bravo, overnight
//
// Times are minutes from the midnight that begins the question's day
// (TLegTimes). A weekday is its index, 0 for Monday to 6 for Sunday, or -1
// when the question names none.

#include <QString>
#include <QStringList>
#include <vector>

#include "planner/data/LegTimes.h"

namespace varnak {

// "Monday" to "Sunday", in that order (WeekdayNames): the search window's
// weekday names.
const QStringList& WeekdayNameList();

// "47 min", "2 h 47 min", "3 h"; REQUIRES: Minutes >= 0.
QString DurationText(int Minutes);
// DayMark of planner/query/Clock.h (empty on the question's day, "+N" N
// days later), followed by the weekday's name when the question names a
// weekday.
QString DayMark(int Minutes, int Weekday);
// ClockText, followed by a blank and DayMark when that is not empty.
QString TimeWithDay(const QString& ClockText, int Minutes, int Weekday);

struct TSummaryLeg {
  QString From;  // the towns as a person reads them
  QString To;
  TLegTimes Times;
};

// The summary line of the journey Legs (in journey order); empty for no
// legs. The longest wait is the longest time between arriving with one leg
// and leaving with the next (the first of equal ones); "overnight" when it
// passes a midnight.
QString JourneySummary(const std::vector<TSummaryLeg>& Legs, int Weekday);

}  // namespace varnak
