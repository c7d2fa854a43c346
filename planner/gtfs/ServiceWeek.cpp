/*
 * Chooses the one week whose dates stand for the feed's weekdays, and reads from it on which
 * weekdays each service runs. Both functions work from the Monday of a week.
 */
#include "planner/gtfs/ServiceWeek.h"

namespace varnak {

namespace {

// dayOfWeek counts from 1 for Monday to 7 for Sunday, so a Sunday goes back six days.
QDate MondayOf(const QDate& Date) { return Date.addDays(1 - Date.dayOfWeek()); }

}  // namespace

QDate ImportWeek(const TFeed& Feed, const std::optional<QDate>& WeekOf, const QDate& Today) {
  if (WeekOf) return MondayOf(*WeekOf);
  QDate First, Last;
  // An invalid First or Last means no date seen yet. Only added exceptions widen the span; removed
  // ones don't.
  const auto Widen = [&](const QDate& Start, const QDate& End) {
    if (!First.isValid() || Start < First) First = Start;
    if (!Last.isValid() || End > Last) Last = End;
  };
  for (const TFeedService& Service : Feed.Services) {
    if (Service.HasCalendar) Widen(Service.Start, Service.End);
    for (const auto& [Date, Added] : Service.Exceptions)
      if (Added) Widen(Date, Date);
  }
  if (!First.isValid() || (Today >= First && Today <= Last)) return MondayOf(Today);
  // A feed that starts on a Wednesday tries the Monday five days later, and keeps it only if that
  // week's Sunday is still covered. Without any date, the week of Today was returned above.
  const QDate Monday = First.dayOfWeek() == 1 ? First : MondayOf(First).addDays(7);
  return Monday.addDays(6) <= Last ? Monday : MondayOf(First);
}

std::vector<TDays> ServiceDays(const TFeed& Feed, const QDate& Day) {
  const QDate Monday = MondayOf(Day);
  std::vector<TDays> Days(Feed.Services.size(), 0);
  // Monday is bit 0 and Sunday bit 6. A service that doesn't run in this week keeps 0.
  for (std::size_t Service = 0; Service < Feed.Services.size(); ++Service)
    for (int Weekday = 0; Weekday < 7; ++Weekday)
      if (Feed.Services[Service].RunsOn(Monday.addDays(Weekday))) Days[Service] |= static_cast<TDays>(1u << Weekday);
  return Days;
}

}  // namespace varnak
