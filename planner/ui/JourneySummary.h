#pragma once
// The texts that let a person read a connection: a duration as "2 h 47 min",
// the day of a time that falls after the question's day ("+1", "+1
// Thursday"), and the line that sums a journey up under its legs:
//
//   Alpha 08.00 to Delta 09.47 +1 Thursday: 25 h 47 min, 1 change,
//   longest wait 10 h 5 min at Bravo, overnight
//
// Times are minutes from the midnight that begins the question's day (as
// in every answer, planner/query/Answer.h). A weekday is its index, 0 for
// Monday to 6 for Sunday, or -1 when the question names none. Durations are
// DurationText of planner/query/AnswerText.h.

#include <QString>
#include <QStringList>
#include <vector>

#include "planner/query/Answer.h"

namespace varnak {

// "Monday" to "Sunday", in that order (WeekdayNames): the search window's
// weekday names.
const QStringList& WeekdayNameList();

// DayMark of planner/query/Clock.h (empty on the question's day, "+N" N
// days later), followed by the weekday's name when the question names a
// weekday.
QString DayMark(int Minutes, int Weekday);
// ClockText, followed by a blank and DayMark when that is not empty.
QString TimeWithDay(const QString& ClockText, int Minutes, int Weekday);

// The row of the search window's list for Leg: vehicle, departure town and
// time, arrival town and time, the towns as a person reads them
// (ShownTownName) and each time with its day (TimeWithDay).
QStringList LegRow(const TLeg& Leg, int Weekday);

// The summary line of Journey, the towns as a person reads them
// (ShownTownName); empty for no legs. The longest wait is the longest time
// between arriving with one leg and leaving with the next (the first of
// equal ones); "overnight" when it passes a midnight.
QString JourneySummary(const TPlannedJourney& Journey, int Weekday);

}  // namespace varnak
