#pragma once
// The week that an import takes. GTFS services run on dates, Varnak's runs
// on weekdays, so the import reads the dates of one week (Monday to Sunday):
// the week of WeekOf when it is given; else the week of Today when the feed
// is valid today (Today lies between its first and its last date); else the
// feed's first full week (the first Monday on or after its first date,
// or the week of its first date when the feed is shorter than that).
// A week must lie within the years 1 to 9999, the dates that can be
// written as YYYY-MM-DD.

#include <QDate>
#include <optional>
#include <vector>

#include "planner/data/Timetable.h"
#include "planner/gtfs/Feed.h"

namespace varnak {

// The Monday of Day's week. Raises EFeedError "The week of Day ends after
// 9999-12-31, ..." (or begins before 0001-01-01) when the week leaves the
// years 1 to 9999.
QDate WeekMonday(const QDate& Day);

// The Monday of the week to import. Raises what WeekMonday raises.
QDate ImportWeek(const TFeed& Feed, const std::optional<QDate>& WeekOf, const QDate& Today);

// The first and the last date on which a service of Feed runs by its
// calendar ranges and added dates; both invalid when there is none.
void FeedDates(const TFeed& Feed, QDate& First, QDate& Last);

// Per service of Feed: the weekdays (TDays bits) of Day's week (Monday to
// Sunday) on which it runs.
std::vector<TDays> ServiceDays(const TFeed& Feed, const QDate& Day);

}  // namespace varnak
